// The on-screen keyboard page: a title, one text field with OK and Cancel,
// and the input panel along the bottom edge. The widget bridge hosting the
// page is reachable as "This"; it prepares the page with init() and learns the
// outcome through This.setButtonText() (OK) and This.keyboadHide() (closed).
import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.VirtualKeyboard 2.15

Rectangle {
    id: root
    width: 1280
    height: 800
    color: "transparent"

    // language: 0 English, 1 simplified, 2 traditional Chinese (any other
    // number keeps the captions); flag: input-method hints.
    function init(language, flag, str, placeholderText, isPassword) {
        if (language === 0) {
            ok.text = "Ok"
            cancel.text = "Cancel"
        } else if (language === 1) {
            ok.text = "确认"
            cancel.text = "取消"
        } else if (language === 2) {
            ok.text = "確認"
            cancel.text = "取消"
        }
        text.echoMode = isPassword ? TextInput.Password : TextInput.Normal
        text.text = str
        text.inputMethodHints = flag
        label.text = placeholderText
        root.visible = true
        text.forceActiveFocus()
    }

    function hide() {
        text.text = ""
        root.forceActiveFocus()
        This.keyboadHide()
    }

    function popup(flag) {
        text.inputMethodHints = flag
        text.forceActiveFocus()
    }

    // A press beside the controls only closes the input panel.
    MouseArea {
        id: rect_mouse
        objectName: "rect_mouse"
        anchors.fill: parent
        onPressed: root.forceActiveFocus()
    }

    Text {
        id: label
        objectName: "label"
        width: parent.width
        height: 60
        color: "white"
        textFormat: Text.PlainText
    }

    Row {
        id: row
        y: root.height / 5
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 20

        DTextEdit {
            id: text
            objectName: "text"
            width: 600
            height: 60
            focus: true
            inputMethodHints: Qt.ImhDigitsOnly
            enterKeyAction: EnterKeyAction.Next
            // Enter closes the input panel; only OK confirms.
            onAccepted: root.forceActiveFocus()
        }

        DButton {
            id: ok
            objectName: "ok"
            width: 150
            height: 60
            text: "确认"
            onClicked: {
                This.setButtonText(text.text)
                root.hide()
            }
        }

        DButton {
            id: cancel
            objectName: "cancel"
            width: 150
            height: 60
            text: "取消"
            onClicked: root.hide()
        }
    }

    InputPanel {
        id: vkb
        objectName: "vkb"
        width: root.width
        y: root.height - height
        visible: active
        onVisibleChanged: {
            width = root.width
            y = root.height - height
        }
    }
}
