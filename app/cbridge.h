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

    // Attaches (creating when absent) the shared parameter image and stores its
    // address in comCon::UserData. False when it cannot be had.
    static bool ShareBufCreate();

    // Runtime defaults of a normal start, a factory restore and a user-data
    // update; ends with the factory values of the channel records.
    static void defaultData();

private:
    int m_mode = 0;
};
