#pragma once
// Resource numbers of the main view, the frame's commands and menus. Every control
// and action carries its number as its objectName.

namespace relvan::id {

// Main view, form 312.
inline constexpr int kTree = 1002;
inline constexpr int kHelpGroup = 1003;
inline constexpr int kHelpText = 1385;
inline constexpr int kProgress = 1007;
inline constexpr int kProgressLabel = 1008;
inline constexpr int kChineseButton = 1412;
inline constexpr int kEnglishButton = 1413;
inline constexpr int kOnlyCurrentModule = 1408;
inline constexpr int kHiddenEdit1004 = 1004;
inline constexpr int kHiddenEdit1404 = 1404;

// Menus and bars.
inline constexpr int kMenuChinese = 315;
inline constexpr int kMenuEnglish = 316;
inline constexpr int kToolbar = 317;
inline constexpr int kTreeMenu = 323;
inline constexpr int kAboutDialog = 100;

// Commands.
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kFilePrint = 57607;
inline constexpr int kFilePrintPreview = 57609;
inline constexpr int kFilePrintSetup = 57606;
inline constexpr int kFileRecent = 57616;
inline constexpr int kFileRestoreBackup = 32810;  // File > Restore from backup
inline constexpr int kAppExit = 57665;
inline constexpr int kEditUndo = 57643;
inline constexpr int kEditCut = 57635;
inline constexpr int kEditCopy = 57634;
inline constexpr int kEditPaste = 57637;
inline constexpr int kNextPane = 57680;
inline constexpr int kPrevPane = 57681;
inline constexpr int kToggleLanguage = 32771;
inline constexpr int kPort = 32772;
inline constexpr int kRead = 32773;
inline constexpr int kWrite = 32774;
inline constexpr int kFleetWrite = 32800;  // Program > Write to several radios
inline constexpr int kExportChannels = 32801;  // File > Export channels (CSV)
inline constexpr int kImportChannels = 32802;  // File > Import channels (CSV)
inline constexpr int kViewToolbar = 59392;
inline constexpr int kViewStatusBar = 59393;
inline constexpr int kAppAbout = 57664;
inline constexpr int kTreeAddOnBranch = 32785;
inline constexpr int kTreeAddOnEntry = 32790;
inline constexpr int kTreeDelete = 32789;

}  // namespace relvan::id
