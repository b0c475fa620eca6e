#pragma once

// The three channel scene files of every scene directory: "NULL.txt" with the
// main console's 34 channels, "EXA_NULL.txt" and "EXB_NULL.txt" with the 16
// inputs and 8 AUX buses of expansion units A and B. Scene numbers as in
// comcon_storage.h.

#include <QString>

namespace comCon {

constexpr char MAIN_SCENE_FILE[] = "NULL.txt";
constexpr char UNIT_A_SCENE_FILE[] = "EXA_NULL.txt";
constexpr char UNIT_B_SCENE_FILE[] = "EXB_NULL.txt";
constexpr const char* SCENE_FILES[] = {MAIN_SCENE_FILE, UNIT_A_SCENE_FILE, UNIT_B_SCENE_FILE};

// The text of "NULL.txt": the 96 records of the main channels.
QString UserDataToString();
// The text of an expansion unit's file: its 30 records for `type` 160 or 161
// (unit A), 162 or 163 (unit B); empty for any other type.
QString UserDataToString_Slave(int type);

// Writes "NULL.txt" of scene n. TRUE ON SUCCESS (the opposite of FileWrite).
bool Save_UserData(int n);
// Write "EXA_NULL.txt" / "EXB_NULL.txt" of scene n; true on success.
bool Save_SlaveA(int n);
bool Save_SlaveB(int n);

// Gives channels first..last their own address as compressor side-chain
// source, which is what a channel that no stored compressor record covers
// keeps. Every load of a scene file does this for its channels first.
void presetSideChains(int first, int last);

// Side-chain preset of the main channels, then "NULL.txt" of the current state.
void readDataInit();
// Side-chain preset of the unit's channels, then its file of scene n.
void readExADataInit(int n);
void readExBDataInit(int n);

// Loads one scene record file of any kind; every record lands where its type
// keyword points. The EXA and EXB forms do exactly the same.
void DataInit_User(const QString& path);
void DataInit_EXA_User(const QString& path);
void DataInit_EXB_User(const QString& path);

} // namespace comCon
