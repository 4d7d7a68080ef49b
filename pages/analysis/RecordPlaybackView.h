#pragma once

#include "pages/analysis/PitchStretchViewNav.h"
#include "pages/analysis/PlaybackThumbnail.h"
#include "pages/analysis/RecordingThumbnail.h"
#include "pages/analysis/RecordingsFileList.h"
#include "pages/analysis/SortableDirectoryContentsList.h"
#include "widgets/ConfigBaseView.h"
#include "widgets/FileRenameView.h"
#include "widgets/GenericItemChooser.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/KavoChoiceButton.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"
#include "widgets/TouchOverlayHook.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class AudioRecorder;
class MvxTransportSource;

/** The recordings browser and player: the recordings folder and its
    sub-folders as a list, the playback file chosen from it with its waveform
    and loop range, the transport row (loop, level, tempo and pitch) and the
    button row (play, rewind, select mode and the file operations), and the
    waveform of a recording while one runs.

    It is a settings page so that the preferences can push it, but it lays out
    its own children. Its owners: the "Media Files" window (title row, no
    Close), the preferences (no title row; the navigation bar shows the title)
    and the tuner, sound and analysis pages (title row and Close). They only
    construct, place and show it.

    Every browsed folder lies at or below the recordings folder: a browse
    folder found elsewhere is replaced by the recordings folder itself.

    Until the engine exists (recorder, transport, controller) updateState does
    nothing and Play does nothing, but the list still shows the folder. The
    folder is scanned on the panel's own thread; everything else runs on the
    message thread. */
class RecordPlaybackView : public ConfigBaseView,
                           public juce::FileBrowserListener,
                           public juce::ChangeListener,
                           public juce::ActionListener,
                           public juce::Timer,
                           public GenericItemChooser::Listener
{
public:
    RecordPlaybackView (bool noTitleLabel, bool showClose);
    ~RecordPlaybackView() override;

    //==============================================================================
    /** Refreshes from the recorder, the transport, the controller and the
        settings (see the .cpp files); the first call with an engine subscribes
        to it and starts the scan thread. */
    void updateState() override;
    /** Rebuilds the flex boxes for the mode and for whether the player shows. */
    void updateLayout() override;
    /** True: the page is never wrapped in a scrolling viewport. */
    bool getUnscrolled() override { return true; }
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;

    void selectionChanged() override;
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override;
    void browserRootChanged (const juce::File&) override {}
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void choiceButtonSelected (KavoChoiceButton*, int index, int id) override;
    /** The rename prompt's answers, "rename" or "cancel" in any case. */
    void actionListenerCallback (const juce::String&) override;
    /** The trim chooser's choice: 0 a new file, 1 in place of the source. */
    void genericItemChooserSelected (GenericItemChooser*, int) override;
    void timerCallback() override;

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** Points the directory list at the browsed folder (a different folder
        clears the list and starts a scan; the same one changes nothing). Starts
        the scan thread when it has not run yet. */
    void setupDirectoryList();

    //==============================================================================
    /** The browsed folder: browseFolderUrl when it names the recordings folder
        or a folder below it; otherwise browseFolderUrl is set back to the
        recordings folder, which is returned. */
    static juce::File getBrowsedFolder();
    /** True when the path, with "." and ".." resolved, is the recordings folder
        or lies below it. */
    static bool liesInRecordings (const juce::File&);

    /** The level slider's text: the gain in decibels, "-INF dB" for silence. */
    static juce::String gainToDecibelText (double gain);
    /** Typed decibels as a gain (0 at or below the silence floor). */
    static double decibelTextToGain (const juce::String& text);

    /** Performs a pending move: into the first selected entry when it is a
        folder, else into the browsed folder when it is not the one the entries
        came from (then opened); without a destination nothing moves and the
        move list stays. Entries keep their names, numbered when taken; a folder
        never goes into itself or below itself. */
    void moveFiles();
    /** Asks for a new folder's name in an alert; "Create" makes it inside the
        browsed folder (or enters one of that name) and opens it. */
    void showCreateFolderPopup();

    /** Layout numbers, pixels. */
    struct Layout
    {
        static constexpr int initialWidth = 600, initialHeight = 172;
        static constexpr float topRowHeight = 36.0f, buttonRowHeight = 40.0f, transportRowHeight = 50.0f;
        static constexpr float buttonWidth = 60.0f, buttonHeight = 32.0f;
        static constexpr float iconButtonWidth = 40.0f, loopWidth = 44.0f, tempoPitchWidth = 50.0f;
        static constexpr float sortWidth = 140.0f;
        static constexpr float listMinimum = 100.0f, thumbnailMinimumHeight = 60.0f;
        static constexpr float timeLabelsHeight = 10.0f, sliderHeight = 22.0f, timeLabelWidth = 20.0f;
        static constexpr float levelSideMargin = 10.0f;
        static constexpr float playerListGrowth = 5.0f;
        static constexpr int sliderTextBoxWidth = 36, sliderTextBoxHeight = 12;
        // The tempo and pitch panel: the panel's size up to these, less the insets.
        static constexpr int pitchPanelMaxWidth = 276, pitchPanelWidthInset = 20;
        static constexpr int pitchPanelMaxHeight = 326, pitchPanelHeightInset = 26;
    };

    static constexpr int refreshIntervalMs = 250;
    static constexpr int scanThreadStopMs = 2000;
    /** Decibels at and below which the level reads "-INF". */
    static constexpr double silenceDb = -100.0;

    static constexpr juce::uint32 backgroundColour = 0xff000000;
    static constexpr juce::uint32 titleColour = 0xfffffeb9;
    static constexpr juce::uint32 accentColour = 0xff66ccff; // Parent, Close, Select and the file buttons
    static constexpr juce::uint32 onTextColour = 0xff020202; // their text while on
    static constexpr juce::uint32 levelTextColour = 0xffdada9a;

    static constexpr const char* audioFilePatterns = "*.wav;*.mp3;*.aif;*.aiff;*.m4a;*.flac";
    /** What Import offers: audio, archives and the program's own exchange files. */
    static constexpr const char* importFilePatterns =
        "*.wav;*.aif;*.aiff;*.mp3;*.caf;*.m4a;*.zip;*.flac;*.mvxmetgroup;*.mvxex;*.mvxexgroup;*.mvxemp;*.csv";
    static constexpr int renamePromptHeight = 160;
    static constexpr int trimChooserTag = 1;
    static constexpr const char* newFolderFieldName = "textInput";

    //==============================================================================
    const bool noTitleLabel;
    const bool showClose;

    /** Made on the first Rename (file operations). */
    std::unique_ptr<FileRenameView> renamePrompt;
    juce::WildcardFileFilter fileFilter{ audioFilePatterns, "*;..", "Audio files" };
    juce::TimeSliceThread scanThread{ "RecordPlaybackView Thread" };
    /** Full paths of the entries picked for a move, and the folder they were picked in. */
    juce::StringArray moveList;
    juce::File moveSource;
    SortableDirectoryContentsList directoryList{ &fileFilter, scanThread };

    bool threadPending = true;
    // What the last updateState saw, for the timer to compare.
    bool lastRecording = false, lastPlaying = false, lastLoop = false;
    double loopStart = 0.0, loopLength = 0.0; // the controller's loop range, seconds
    /** This panel stopped a recording: the timer rescans. */
    bool listRefreshPending = false;
    /** The panel is selecting a row itself. */
    bool suppressSelection = false;
    /** The playback thumbnail loads its file again at the next updateState. */
    bool reloadThumbnail = false;
    /** A move waits for its destination. */
    bool movePending = false;

    juce::FlexBox mainColumn, transportRow, levelColumn, timeLabelsRow, buttonRow, topRow;
    MVXBigTextLookAndFeel tempoPitchLookAndFeel{ 12.0f };
    MVXBigTextLookAndFeel parentLookAndFeel{ 13.0f };

    /** The tempo and pitch panel, made on first use, and the box last opened for it. */
    std::unique_ptr<PitchStretchViewNav> pitchPanel;
    std::unique_ptr<KavoCallOutBox> pitchCallOut;

    // Children, in the order they are added (their z-order).
    juce::ImageButton playButton;
    juce::ImageButton rewindButton;
    RecordingThumbnail recordingThumbnail;
    RecordingsFileList fileList{ directoryList };
    KavoTextButton closeButton;
    KavoChoiceButton sortButton;
    KavoTextButton parentButton;
    KavoTextButton selectButton;
    KavoTextButton trimButton;
    juce::ImageButton importButton;
    juce::ImageButton createFolderButton;
    std::unique_ptr<juce::Label> titleLabel; // none with noTitleLabel
    PlaybackThumbnail playbackThumbnail;
    juce::ImageButton loopButton;
    juce::ImageButton deleteButton;
    KavoTextButton renameButton;
    KavoTextButton moveButton;
    juce::Label moveInfoLabel;
    KavoDrawableButton shareButton;
    juce::Slider levelSlider;
    juce::Label levelLabel;
    juce::Label startTimeLabel, playTimeLabel, endTimeLabel;
    KavoTextButton tempoPitchButton;

    std::unique_ptr<TouchOverlayHook> touchOverlay;

private:
    /** Which of the layouts updateLayout last built. */
    struct LayoutKey
    {
        bool player = false, thumbnailSlot = false, select = false, movePending = false;
        bool operator== (const LayoutKey&) const = default;
    };
    LayoutKey currentLayoutKey() const;

    void setUpChildren();
    void setUpLevelSlider();
    void buildTopRow();
    void buildButtonRow (const LayoutKey&);
    void buildPlayerRows();
    void updateButtonVisibility (const LayoutKey&);

    /** The engine's parts, or null before it exists. */
    static AudioRecorder* recorder();
    static MvxTransportSource* transport();
    bool playbackFileLoaded() const;
    void subscribeToEngine();
    void reloadPlaybackThumbnail (const juce::String& path);
    void selectPlaybackFileRow (const juce::String& path);
    void updateFollowMode();
    void updateTimeLabels();
    void updateTitle();
    void updateSelectModeButtons();
    void refreshAll();

    void playPressed();
    void rewindPressed();
    void loopPressed();
    void selectPressed();
    void parentPressed();
    void showPitchPanel();
    /** Makes folder the browsed one, clears the playback file and refreshes. */
    void browseTo (const juce::File& folder);
    void handleSelection (const juce::File& selected, bool anySelected);
    void rewindAtEndOfFile();

    // The file operations (RecordPlaybackViewFileOps.cpp).
    /** True when the button was one of theirs. */
    bool handleFileOperationButton (juce::Button*);
    /** An entry shown in the folder that may be changed: a direct child of it,
        not the recordings folder itself, and the folder inside the recordings. */
    static bool isActionableEntry (const juce::File& entry, const juce::File& folder);
    /** The selected rows that may be changed. */
    juce::Array<juce::File> getSelectedEntries() const;
    /** Clears the playback file, its loop stored first, when it is the entry or
        lies inside it; true when it did. */
    bool releasePlaybackFileIn (const juce::File& entry);
    void sharePressed();
    void renamePressed();
    void renameConfirmed();
    void movePressed();
    void deletePressed();
    void trimPressed();
    void importPressed();
    void createFolderNamed (const juce::String& typed);

    AudioRecorder* subscribedRecorder = nullptr;
    MvxTransportSource* subscribedTransport = nullptr;
    juce::AudioThumbnail* subscribedRecorderThumbnail = nullptr;
    bool initialised = false; // set at the end of construction
    LayoutKey builtLayout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecordPlaybackView)
};
