// A dark button of the keyboard page; its caption sinks a pixel while pressed.
import QtQuick 2.15

Rectangle {
    id: root

    property alias text: label.text
    signal clicked

    width: 160
    height: 26
    border.color: "black"
    border.width: 1
    radius: 3
    gradient: mouse.pressed ? pressedFill : restingFill

    property Gradient pressedFill: Gradient {
        GradientStop { position: 0.0; color: Qt.rgba(70 / 255, 70 / 255, 70 / 255, 1) }
        GradientStop { position: 0.05; color: Qt.rgba(40 / 255, 40 / 255, 40 / 255, 1) }
        GradientStop { position: 1.0; color: Qt.rgba(30 / 255, 30 / 255, 30 / 255, 1) }
    }
    property Gradient restingFill: Gradient {
        GradientStop { position: 0.0; color: Qt.rgba(70 / 255, 70 / 255, 70 / 255, 1) }
        GradientStop { position: 0.1; color: Qt.rgba(40 / 255, 40 / 255, 40 / 255, 1) }
        GradientStop { position: 0.95; color: Qt.rgba(30 / 255, 30 / 255, 30 / 255, 1) }
        GradientStop { position: 1.0; color: Qt.rgba(70 / 255, 70 / 255, 70 / 255, 1) }
    }

    Text {
        id: label
        anchors.centerIn: parent
        anchors.verticalCenterOffset: mouse.pressed ? 1 : 0
        color: "white"
        textFormat: Text.PlainText
        text: "Start"
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
