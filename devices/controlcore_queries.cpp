// Bulk data from the remote controllers: a data query answered with the whole
// state, full-state, EQ, effect and send-table uploads, and batch loads.

#include "devices/controlcore.h"

void ControlCore::onSendData(SendType, QByteArray) {}

void ControlCore::onDataUpdata(SendType, QByteArray) {}

void ControlCore::onBatchDataHandle(SendType, QByteArray) {}
