#pragma once

#include "pages/stats/ConcentricActivityRings.h"

#include <optional>

/** The activity face: a round green head with eyes and a smile that wears an
    accessory for each feature used (headphones for the sound page, a metronome,
    a microphone with an open mouth for recording, glasses for the analysis
    page), optionally inside goal rings (all of them or one).

    The face is rebuilt only by updateFromData() (also on resize and setData);
    the rings are drawn at paint time and so follow the goals as they are then.
    Owners set accessoryMask and showInactive and then call updateFromData().
    Message thread only. */
class SessionStatsCircle : public juce::Component
{
public:
    /** A drawn part of the face: its path filled, then stroked. */
    struct PathPart
    {
        juce::Path path;
        juce::Colour fill;
        juce::Colour stroke;
        juce::PathStrokeType strokeType{ 1.0f };
        bool visible = false;

        /** Nothing while not visible. */
        void paint (juce::Graphics&) const;
    };

    /** The accessoryMask bits. */
    enum Accessory
    {
        soundAccessory = 1,     // headphones
        metronomeAccessory = 2, // the metronome picture
        recordAccessory = 4,    // the microphone picture and the open mouth
        analysisAccessory = 8,  // glasses
        allAccessories = 31
    };

    /** singleRing: only that goal's ring (else all of them, the total one
        outermost); large: the overview's ring size, else the small one. */
    SessionStatsCircle (bool showRings, std::optional<ActivityRingType> singleRing, bool large);
    ~SessionStatsCircle() override;

    void setData (const StatsOverviewPageDataModel::Data&);
    const StatsOverviewPageDataModel::Data& getData() const noexcept { return data; }

    /** Lays the face out for the current size, data and mask, and repaints. */
    void updateFromData();

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Which accessories are considered (Accessory bits; others do nothing). */
    int accessoryMask = allAccessories;
    /** Also show the considered accessories of the features not used. */
    bool showInactive = false;

    // The face as last laid out, for owners that place things by it.
    const PathPart& getHead() const noexcept { return head; }
    const PathPart& getSmile() const noexcept { return smile; }
    const PathPart& getOpenMouth() const noexcept { return openMouth; }
    const PathPart& getEyes() const noexcept { return eyes; }
    const PathPart& getHeadphones() const noexcept { return headphones; }
    const PathPart& getGlasses() const noexcept { return glasses; }
    const juce::ImageComponent& getMetronomePicture() const noexcept { return metronomePicture; }
    const juce::ImageComponent& getMicrophonePicture() const noexcept { return microphonePicture; }
    /** The head's centre, which the rings go round. */
    juce::Point<float> getFaceCentre() const noexcept { return faceCentre; }
    const std::optional<ActivityRing>& getSingleRing() const noexcept { return singleRing; }
    const ConcentricActivityRings& getRings() const noexcept { return rings; }

private:
    PathPart head, smile, openMouth, eyes, headphones;
    juce::ImageComponent metronomePicture, microphonePicture;
    PathPart glasses;
    std::optional<ActivityRing> singleRing;
    ConcentricActivityRings rings;
    bool showRings;
    StatsOverviewPageDataModel::Data data;

    juce::Point<float> faceCentre;
    float headDiameter = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SessionStatsCircle)
};
