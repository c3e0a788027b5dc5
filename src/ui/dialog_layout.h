#pragma once

// Where the dialogs' widgets sit and how large the dialogs' pictures are, in
// panel units: x right, z up, the panel's centre at the origin. The dialogs
// place their widgets from this table, and the tools that draw the panels,
// widgets and captions, the interface viewer and the content tests read it
// too, so that a widget moved here moves everywhere.

struct PanelPoint {
    double x = 0, z = 0;
};

struct PanelSize {
    double width = 0, height = 0;
};

// Panels, as "langall.pak" draws them (their pictures add a shadow margin).
constexpr PanelSize kConfirmationPanelSize{7.8, 5.8};  // "dialog_background", also the about dialog
constexpr PanelSize kSettingsPanelSize{9.2, 6.8};      // "menu_dialog"
constexpr PanelSize kColoursPanelSize{13.2, 9.0};      // "colors_dialog"
constexpr PanelSize kHelpPanelSize{14.0, 8.0};         // "help_dialog"

// The notice that progress cannot be kept, at the bottom of the game screen:
// a light label with one line of text.
constexpr PanelSize kNoticeSize{10.6, 0.95};

// Widgets: the clickable size of each picture.
constexpr PanelSize kCheckBoxSize{0.58, 0.58};
constexpr double kCloseButtonDiameter = 0.9;
constexpr PanelSize kLinkButtonSize{2.12, 1.0};
constexpr PanelSize kLanguageButtonSize{1.1, 0.84};
constexpr PanelSize kDialogButtonSize{2.4, 0.8};     // OK, Cancel and the about dialog's close
constexpr PanelSize kSettingsButtonSize{2.6, 0.75};  // About and Clear all in the settings

// Confirmations (exit, clear page, clear all).
constexpr PanelPoint kOkButton{-1.323, -1.633};
constexpr PanelPoint kCancelButton{1.696, -1.633};
// The clear dialogs' buttons stand a little further out than the exit
// dialog's, which sit at the ordinary widget depth.
constexpr double kClearButtonDepth = -0.171;

// Settings menu.
constexpr double kCheckBoxColumn = -3.202;
constexpr double kNumbersRow = 2.272;
constexpr double kHardSetRow = 1.589;
constexpr double kSoundRow = 0.924;
constexpr double kMusicRow = 0.292;
constexpr PanelPoint kSettingsCloseButton{3.374, 2.256};
constexpr PanelPoint kAboutButton{2.246, -0.73};
constexpr PanelPoint kClearAllButton{2.246, 0.659};
constexpr PanelPoint kSettingsCommunityButton{-1.324, -0.73};
constexpr double kLanguageColumns[5] = {-2.401, -1.17, 0.061, 1.292, 2.523};  // en de es ru fr
constexpr double kLanguageRow = -2.582;

// About dialog (nested in the settings).
constexpr PanelPoint kAboutCloseButton{0.255, -2.305};
constexpr PanelPoint kAboutCommunityButton{-2.0, -0.25};
constexpr PanelPoint kAboutNewsButton{2.45, -0.25};

// Colours dialog.
constexpr PanelPoint kColoursCloseButton{4.296, 2.994};

// Help screen.
constexpr double kHelpModeColumns[3] = {-4.536, 0.095, 4.77};  // numbers, hard set, free
constexpr double kHelpModeRow = -0.028;
// The frame behind the chosen mode's button: numbers, hard set, free.
constexpr PanelPoint kHelpMarkerPlaces[3] = {{-4.57, -0.052}, {0.12, -0.052}, {4.85, -0.052}};
constexpr PanelPoint kShowHelpCheckBox{-4.644, -2.319};
