// The recordings panel: construction, the folder rule and the level texts.
#include "pages/analysis/RecordPlaybackView.h"

#include "engine/AudioRecorder.h"
#include "engine/MvxTransportSource.h"
#include "pages/analysis/ImageButtonPictures.h"
#include "state/AppState.h"
#include "widgets/ColourSetting.h"
#include "widgets/ResourceDrawings.h"

#include <cmath>
#include <filesystem>

namespace
{
// Parent and Close: accent text, dark text on the accent while on.
constexpr ColourSetting navigationButtonColours[] = {
    { juce::TextButton::buttonOnColourId, RecordPlaybackView::accentColour },
    { juce::TextButton::textColourOffId, RecordPlaybackView::accentColour },
    { juce::TextButton::textColourOnId, RecordPlaybackView::onTextColour },
    { KavoTextButton::outlineColourId, 0x00000000 },
};

constexpr ColourSetting selectButtonColours[] = {
    { juce::TextButton::buttonColourId, 0xff000000 },
    { juce::TextButton::buttonOnColourId, RecordPlaybackView::accentColour },
    { juce::TextButton::textColourOffId, RecordPlaybackView::accentColour },
    { juce::TextButton::textColourOnId, RecordPlaybackView::onTextColour },
    { KavoTextButton::outlineColourId, 0x00000000 },
};

// Trim, Rename and Move.
constexpr ColourSetting fileButtonColours[] = {
    { juce::TextButton::buttonColourId, 0xff000000 },
    { juce::TextButton::textColourOffId, RecordPlaybackView::accentColour },
    { KavoTextButton::outlineColourId, 0x00000000 },
};

// Tempo + Pitch shows only its text.
constexpr ColourSetting tempoPitchColours[] = {
    { juce::TextButton::buttonColourId, 0x00000000 },
    { juce::TextButton::buttonOnColourId, 0x00000000 },
    { KavoTextButton::outlineColourId, 0x00000000 },
    { juce::TextButton::textColourOnId, 0xfff7f7f7 },
};

// The highlight is about 70 percent opaque (alpha 0xb2, 178 of 255), so the dark list background
// shows through a selected row.
constexpr ColourSetting fileListColours[] = {
    { juce::DirectoryContentsDisplayComponent::textColourId, 0xffd7d7d7 },
    { juce::DirectoryContentsDisplayComponent::highlightColourId, 0xb23d8aba },
    { juce::DirectoryContentsDisplayComponent::highlightedTextColourId, 0xffd7d7d7 },
    { juce::ListBox::backgroundColourId, 0xff101010 },
};

constexpr ColourSetting levelSliderColours[] = {
    { juce::Slider::backgroundColourId, 0xff000000 },
    { juce::Slider::textBoxTextColourId, 0xaadada9a },
    { juce::Slider::textBoxOutlineColourId, 0x00000000 },
};

constexpr float titleFontHeight = 16.0f, titleMinimumScale = 0.6f;
constexpr float timeFontHeight = 10.0f, smallFontHeight = 12.0f;
constexpr juce::uint32 sideTimeColour = 0xff656565, playTimeColour = 0xffd1d1d1, moveInfoColour = 0xffbbbbbb;

// Gains are linear, not decibels: 2.0 is about +6 dB. With this skew the slider maps a position p
// from 0 to 1 to 2 * p^(1/0.3), which spreads out the quiet end: half travel gives about 0.2, or
// -14 dB, and 1.0 lies at about 0.81 of the way.
constexpr double levelSkew = 0.3, unityGain = 1.0, maximumGain = 2.0;

using L = RecordPlaybackView::Layout;
constexpr ImageButtonPictures playPictures{ "recordings_play.svg", "recordings_pause.svg", L::buttonWidth,
                                            L::buttonHeight };
constexpr ImageButtonPictures rewindPictures{ "recordings_rewind.svg", "recordings_rewind.svg", L::buttonWidth,
                                              L::buttonHeight };
constexpr ImageButtonPictures importPictures{ "recordings_import.svg", "recordings_import.svg", L::buttonWidth,
                                              L::buttonHeight };
constexpr ImageButtonPictures createFolderPictures{ "recordings_new_folder.svg", "recordings_new_folder.svg",
                                                    L::buttonWidth, L::buttonHeight };
constexpr ImageButtonPictures deletePictures{ "recordings_delete.svg", "recordings_delete.svg", L::iconButtonWidth,
                                              L::buttonHeight };
constexpr ImageButtonPictures loopPictures{ "recordings_loop.svg", "recordings_loop_on.svg", L::loopWidth,
                                            L::buttonHeight };

void setUpLabel (juce::Label& label, float fontHeight, juce::Justification justification, juce::uint32 colour)
{
    label.setFont (juce::Font (fontHeight));
    label.setJustificationType (justification);
    label.setColour (juce::Label::textColourId, juce::Colour (colour));
    label.setEditable (false, false, false);
}
} // namespace

// setUpChildren runs first because the rest works on its children. The four file actions are
// hidden afterwards, since adding them there made them visible. The recorder and the transport are
// not subscribed to in this body, so the destructor has to allow for both pointers still being
// null.
RecordPlaybackView::RecordPlaybackView (bool withoutTitleLabel, bool withClose)
    : noTitleLabel (withoutTitleLabel)
    , showClose (withClose)
    , closeButton (juce::translate ("Close"))
    , sortButton (juce::translate ("Sort by Name"))
    , parentButton (juce::translate ("< Parent\nFolder"))
    , selectButton (juce::translate ("Select"))
    , trimButton (juce::translate ("Trim"))
    , renameButton (juce::translate ("Rename"))
    , moveButton (juce::translate ("Move"))
    , shareButton (juce::translate ("Share"), juce::DrawableButton::ImageFitted)
    , tempoPitchButton (juce::translate ("Tempo + Pitch"))
{
    setUpChildren();
    fileList.addListener (this);
    touchOverlay = std::make_unique<TouchOverlayHook> (*this);

    setSize (Layout::initialWidth, Layout::initialHeight);
    for (auto* hidden :
         std::initializer_list<juce::Component*>{ &renameButton, &moveButton, &deleteButton, &shareButton })
        hidden->setVisible (false);
    applyColours (fileList, fileListColours);
    updateLayout();
    AppState::getInstance()->recordingsBroadcaster.addChangeListener (this);
    threadPending = true;
    suppressSelection = false;
    movePending = false;
    initialised = true;
}

// Undoes the subscriptions, then stops the scan, all while the members still exist. AppState is
// fetched without creating it, so a panel destroyed late in shutdown does not bring the singleton
// back.
RecordPlaybackView::~RecordPlaybackView()
{
    stopTimer();
    // Only what still exists can be left; a deleted engine took its listeners along.
    if (auto* state = AppState::getInstanceWithoutCreating())
    {
        state->recordingsBroadcaster.removeChangeListener (this);
        // The stored recorder is compared with the current one before use, as it may point to a
        // deleted object. The thumbnail test sits inside because getThumbnail needs a live
        // recorder. The listener to remove from the thumbnail is the child recordingThumbnail, not
        // this panel.
        if (subscribedRecorder != nullptr && state->audioRecorder == subscribedRecorder)
        {
            subscribedRecorder->removeChangeListener (this);
            if (subscribedRecorderThumbnail != nullptr &&
                dynamic_cast<juce::AudioThumbnail*> (subscribedRecorder->getThumbnail()) == subscribedRecorderThumbnail)
                subscribedRecorderThumbnail->removeChangeListener (&recordingThumbnail);
        }
        if (subscribedTransport != nullptr && state->transportSource == subscribedTransport)
            subscribedTransport->removeChangeListener (this);
    }
    fileList.removeListener (this);
    pitchCallOut = nullptr;
    // Asks the thread to end and waits up to scanThreadStopMs; JUCE kills a thread that takes
    // longer, so a scan must notice the request in time.
    scanThread.stopThread (scanThreadStopMs);
}

// Runs once, from the constructor. The order of the add calls is the order of the children, so
// later ones lie in front of earlier ones where they overlap. Both helpers make their button
// visible, so a button that starts hidden must be hidden after its helper call.
void RecordPlaybackView::setUpChildren()
{
    auto setUpImageButton =
        [this] (juce::ImageButton& button, const juce::String& name, const ImageButtonPictures& pictures)
    {
        button.setName (name);
        button.setTitle (name);
        pictures.applyTo (button);
        button.addListener (this);
        addAndMakeVisible (button);
    };
    // Takes a pointer and a count because the tables differ in length (three, four or five
    // entries). A colour that a table leaves out keeps its default.
    auto setUpTextButton = [this] (KavoTextButton& button, const ColourSetting* colours, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            button.setColour (colours[i].id, juce::Colour (colours[i].argb));
        button.addListener (this);
        addAndMakeVisible (button);
    };

    // Play and Rewind answer the press itself; the other buttons the release.
    setUpImageButton (playButton, juce::translate ("Play"), playPictures);
    playButton.setTriggeredOnMouseDown (true);
    setUpImageButton (rewindButton, juce::translate ("Rewind"), rewindPictures);
    rewindButton.setTriggeredOnMouseDown (true);

    recordingThumbnail.setName ("thumbnailView");
    recordingThumbnail.setDisplayFullThumbnail (true);
    addChildComponent (recordingThumbnail);

    fileList.setName ("FileBrowser");
    addAndMakeVisible (fileList);

    closeButton.setName ("Close");
    setUpTextButton (closeButton, navigationButtonColours, std::size (navigationButtonColours));
    // Close is built even when it is not wanted and then just hidden, so the button can be used
    // without a null test.
    closeButton.setVisible (showClose);

    // The ids double as the stored values of config.file_sort_type, so renumbering them would
    // change what a saved 1 or 2 means. They start at 1 because a ComboBox keeps 0 for no
    // selection.
    sortButton.addItem (juce::translate ("Sort by Name"), 1);
    sortButton.addItem (juce::translate ("Sort by Date"), 2);
    sortButton.setTitle (juce::translate ("Sort"));
    sortButton.setSelectedId (AppState::getInstance()->config.file_sort_type);
    sortButton.addListener (this);
    addAndMakeVisible (sortButton);

    parentButton.setName (juce::translate ("Back to Previous Folder"));
    parentButton.setLookAndFeel (&parentLookAndFeel);
    parentButton.setConnectedEdges (juce::Button::ConnectedOnRight | juce::Button::ConnectedOnTop);
    setUpTextButton (parentButton, navigationButtonColours, std::size (navigationButtonColours));
    parentButton.setVisible (false);

    selectButton.setClickingTogglesState (true);
    setUpTextButton (selectButton, selectButtonColours, std::size (selectButtonColours));
    setUpTextButton (trimButton, fileButtonColours, std::size (fileButtonColours));
    setUpImageButton (importButton, juce::translate ("Import"), importPictures);
    setUpImageButton (createFolderButton, juce::translate ("Create New Folder"), createFolderPictures);

    // The text is kept in title even when there is no label to show it; no titleLabel is created
    // then, so it needs a test before use.
    title = juce::translate ("Media Files");
    if (!noTitleLabel)
    {
        titleLabel = std::make_unique<juce::Label> ("titleLabel", title);
        setUpLabel (*titleLabel, titleFontHeight, juce::Justification::centred, titleColour);
        // A long title is squeezed to 60 percent of its width before the label cuts it short.
        titleLabel->setMinimumHorizontalScale (titleMinimumScale);
        addAndMakeVisible (*titleLabel);
    }

    playbackThumbnail.setName ("playbackThumbnail");
    addAndMakeVisible (playbackThumbnail);

    setUpImageButton (loopButton, juce::translate ("Loop"), loopPictures);
    setUpImageButton (deleteButton, juce::translate ("Delete"), deletePictures);
    setUpTextButton (renameButton, fileButtonColours, std::size (fileButtonColours));
    setUpTextButton (moveButton, fileButtonColours, std::size (fileButtonColours));

    moveInfoLabel.setName ("moveinfo");
    moveInfoLabel.setText (juce::translate ("Visit Destination Folder"), juce::dontSendNotification);
    setUpLabel (moveInfoLabel, smallFontHeight, juce::Justification::centred, moveInfoColour);
    addChildComponent (moveInfoLabel);

    shareButton.setTitle (juce::translate ("Share"));
    // Without the drawing the button stays, but with no picture. setImages copies what it is
    // given, so drawing may go at the end of the block.
    if (auto drawing = ResourceDrawings::create ("share.svg"))
        shareButton.setImages (drawing.get());
    shareButton.addListener (this);
    addAndMakeVisible (shareButton);

    setUpLevelSlider();

    for (auto* label : { &startTimeLabel, &playTimeLabel, &endTimeLabel })
    {
        const bool middle = label == &playTimeLabel;
        // The start text sits left, the play text in the centre and the end text right; only the
        // play time gets the brighter colour.
        setUpLabel (*label, timeFontHeight,
                    middle                     ? juce::Justification::centred
                    : label == &startTimeLabel ? juce::Justification::centredLeft
                                               : juce::Justification::centredRight,
                    middle ? playTimeColour : sideTimeColour);
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }
    startTimeLabel.setText (juce::translate ("start"), juce::dontSendNotification);
    playTimeLabel.setText (juce::translate ("play"), juce::dontSendNotification);
    endTimeLabel.setText (juce::translate ("end"), juce::dontSendNotification);

    tempoPitchButton.setLookAndFeel (&tempoPitchLookAndFeel);
    setUpTextButton (tempoPitchButton, tempoPitchColours, std::size (tempoPitchColours));
}

void RecordPlaybackView::setUpLevelSlider()
{
    levelSlider.setSliderStyle (juce::Slider::LinearBar);
    levelSlider.setTitle (juce::translate ("File Playback Level"));
    levelSlider.setRange (0.0, maximumGain, 0.0);
    levelSlider.setSkewFactor (levelSkew);
    levelSlider.setDoubleClickReturnValue (true, unityGain);
    // Set before setValue so that the first text is already in decibels: 1.0 shows as +0.0 dB.
    levelSlider.textFromValueFunction = [] (double gain) { return gainToDecibelText (gain); };
    levelSlider.valueFromTextFunction = [] (const juce::String& text) { return decibelTextToGain (text); };
    levelSlider.setTextBoxStyle (juce::Slider::TextBoxRight, true, Layout::sliderTextBoxWidth,
                                 Layout::sliderTextBoxHeight);
    applyColours (levelSlider, levelSliderColours);
    // The start value is set silently and before the listener is added, so building the panel does
    // not count as a change of level.
    levelSlider.setValue (unityGain, juce::dontSendNotification);
    levelSlider.addListener (this);
    addAndMakeVisible (levelSlider);

    levelLabel.setText (juce::translate ("File Playback Level"), juce::dontSendNotification);
    setUpLabel (levelLabel, smallFontHeight, juce::Justification::centredLeft, levelTextColour);
    levelLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (levelLabel);
}

void RecordPlaybackView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

//==============================================================================
namespace
{
/** The path with every "." and ".." resolved: juce::File leaves a trailing
    ".." in place, and "Marovin/.." would pass for a child of "Marovin". */
juce::File resolved (const juce::File& file)
{
    // The empty file stands for no folder and must stay empty, so that callers can test for it.
    if (file == juce::File())
        return {};
    // Works on the text alone: the folder need not exist and links are not followed. /rec/a/../b
    // becomes /rec/b, and /rec/a/.. becomes /rec/, whose last slash juce::File drops.
    const auto normal = std::filesystem::path (file.getFullPathName().toStdString()).lexically_normal();
    return juce::File (juce::String (normal.string()));
}
} // namespace

// Accepts the recordings root itself or anything below it. Both paths are resolved first, so with
// root /rec the path /rec/a/../../b becomes /b and is refused. The child test goes by whole folder
// names, so /rec2 does not pass for part of /rec. With no root set, nothing qualifies.
bool RecordPlaybackView::liesInRecordings (const juce::File& folder)
{
    const auto root = resolved (AppState::getInstance()->recordingsRootUrl.getLocalFile());
    const auto candidate = resolved (folder);
    if (root == juce::File() || candidate == juce::File())
        return false;
    return candidate == root || candidate.isAChildOf (root);
}

// Not a plain getter: it also corrects browseFolderUrl, so that later readers get the folder
// returned here. A URL that is not a local file becomes an empty file, fails the test and falls
// back to the root.
juce::File RecordPlaybackView::getBrowsedFolder()
{
    auto& state = *AppState::getInstance();
    const auto& url = state.browseFolderUrl;
    const auto folder = resolved (url.isLocalFile() ? url.getLocalFile() : juce::File());
    if (liesInRecordings (folder))
    {
        // Rewrites the URL only when resolving changed the path, as when it ended in "..".
        if (folder != url.getLocalFile())
            state.browseFolderUrl = juce::URL (folder);
        return folder;
    }

    // Anywhere else: the recordings folder, also for the next recording.
    state.browseFolderUrl = state.recordingsRootUrl;
    return state.recordingsRootUrl.getLocalFile();
}

//==============================================================================
juce::String RecordPlaybackView::gainToDecibelText (double gain)
{
    // The test for a gain above 0 keeps log10 from getting 0, and jmax stops tiny gains at
    // silenceDb. A gain of 2.0 gives 6.02 and shows +6.0 dB; 0.5 gives -6.02 and shows -6.0 dB.
    const double db = gain > 0.0 ? juce::jmax (silenceDb, 20.0 * std::log10 (gain)) : silenceDb;
    if (db <= silenceDb)
        return "-INF dB";
    return (db >= 0.0 ? "+" : "") + juce::String (db, 1) + " dB";
}

double RecordPlaybackView::decibelTextToGain (const juce::String& text)
{
    // "-INF" reads as minus infinity, below the floor: silence.
    const double db = text.trim().getDoubleValue();
    // The number is read from the front and the unit ignored: -6.0 dB gives 10^-0.3, about 0.501,
    // so a gain of 0.5 shown and read back is off by the rounding to one decimal. isfinite keeps
    // plus infinity from becoming an infinite gain. There is no upper limit here; the slider's
    // range sets that.
    return db > silenceDb && std::isfinite (db) ? std::pow (10.0, db * 0.05) : 0.0;
}
