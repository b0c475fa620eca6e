#pragma once

// The scene export: the whole console state as one scene record file on the
// USB disk (".dr"). After the header record "<V1-VEVORO>" it holds the channel
// colours, channel names, link groups, the auto-mix groups and the DCA
// records, then the records of "NULL.txt", "EXA_NULL.txt" and "EXB_NULL.txt".

#include <QString>

namespace comCon {

// The whole export text; writes no file.
QString SaveUserModeDataUdisk();
// The export-only part: header, colours, names, links, auto-mix and DCA records.
QString UserOtherDataToString();

// Imports an export file: 0 when applied, -1 when refused because its first
// record does not name this model (nothing is changed then). Channel names are
// emptied before the records are applied; everything else the file does not
// mention keeps its value.
int localDataHandleUdisk(const QString& path);

// Whether the file is one localDataHandleUdisk applies: it holds records and
// does not fail the header check. Reads the file and changes nothing, so an
// import can be refused before anything else of it is done.
bool sceneExportMatches(const QString& path);

// Applies one of the records only the export carries (CHANNEL_COLOR,
// CHANNEL_NAME, CHANNEL_LINK, AUTO_MIXER): true when the record is one of
// them, whether or not it could be applied; false for any other record.
bool Anal_total_Udisk(const QString& record);

// The file an export named `name` by the operator becomes inside `folder`
// (folder + "/" + name + extension); empty when the name is refused because it
// holds "/", "\" or a control character, or is "." or "..": such a name could
// leave the folder or make a file the disk cannot show.
QString exportFilePath(const QString& folder, const QString& name, const QString& extension);

} // namespace comCon
