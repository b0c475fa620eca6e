#pragma once

#include <QObject>

// Turns an empty process into a running console: attaches the parameter image,
// names the product, brings the state into the image and starts the workers.
class CBridge : public QObject {
    Q_OBJECT
public:
    // mode 1: quick start (the image keeps the previous run's state), 0: normal start.
    explicit CBridge(int mode, QObject* parent = nullptr);
    ~CBridge() override;

    // False when the parameter image could not be had: nothing else was done,
    // and the program must end.
    bool imageAttached() const { return m_imageAttached; }

    // Attaches (creating when absent) the shared parameter image and stores its
    // address in comCon::UserData. False, after saying why on standard error,
    // when it cannot be had or the block under the key is not the console's own.
    static bool ShareBufCreate();

    // Runtime defaults of a normal start, a factory restore and a user-data
    // update; ends with the factory values of the channel records.
    static void defaultData();

private:
    int m_mode = 0;
    bool m_imageAttached = false;
};
