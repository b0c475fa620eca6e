#pragma once

namespace comCon {

// Runtime defaults of a normal start, a factory restore and a user-data
// update: generator, meters, talkback, player, source groups; ends with the
// factory values of the channel records (DataHandle::defaultData()). The
// start-up bridge's CBridge::defaultData() is this.
void applyRuntimeDefaults();

} // namespace comCon
