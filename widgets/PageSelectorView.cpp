/*
 * Draws the page dots as two paths, the selected dot apart from the rest, and sorts each press
 * into a tap or a scrub. mouseDown starts a timer; whichever comes first, its callback or a drag
 * beyond tapSlop, sets the anchor for scrubbing and fades the pill in. mouseDrag then turns the
 * distance from that anchor into a page, and mouseUp steps one page if no scrub began. updateState
 * supplies the spacing and first dot position that the gestures and the pill depend on.
 */
#include "widgets/PageSelectorView.h"

PageSelectorView::PageSelectorView()
{
    dotsPath.setFill (juce::Colours::transparentBlack);
    dotsPath.setStrokeFill (juce::Colour (0xb2808080));
    selectedDotPath.setFill (juce::Colours::transparentBlack);
    selectedDotPath.setStrokeFill (juce::Colour (0xe6cccccc));
    scrubPill.setFill (juce::Colour (0x99333333));
    scrubPill.setStrokeFill (juce::Colours::transparentBlack);
    scrubPillComponent.setAlpha (0.0f);

    for (auto* c : { &scrubPillComponent, &dotsComponent, &selectedDotComponent })
    {
        c->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (c);
    }
    updateState();
}

PageSelectorView::~PageSelectorView()
{
    // Stops a fade in progress without jumping the pill to its final state.
    pillAnimator.cancelAllAnimations (false);
}

void PageSelectorView::setSelectedPage (unsigned int page)
{
    if (page == selectedPage)
        return;
    selectedPage = juce::jmin (page, lastPage());
    updateState();
    repaint();
}

void PageSelectorView::updateState()
{
    const juce::PathStrokeType stroke ((float)dotSize, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    dotsPath.setStrokeType (stroke);
    selectedDotPath.setStrokeType (stroke);

    // With dotSize 7 the spacing is 15. Three pages in a width of 100 give dotsWidth 45 and
    // firstDotX 35, so the dots sit at 35, 50 and 65, centred on 50.
    dotSpacing = 2 * dotSize + 1;
    dotsWidth = (int)numPages * dotSpacing;
    firstDotX = (float)(dotSpacing - dotsWidth + getWidth()) / 2.0f;
    const float y = (float)getHeight() / 2.0f;

    juce::Path dots, selected;
    for (unsigned int i = 0; i < numPages; ++i)
    {
        // A line this short with round ends draws as a dot.
        const float x = firstDotX + (float)(i * (unsigned int)dotSpacing);
        auto& path = i == selectedPage ? selected : dots;
        path.startNewSubPath (x, y);
        path.lineTo (x + 0.001f, y);
    }
    dotsPath.setPath (dots);
    selectedDotPath.setPath (selected);
}

void PageSelectorView::resized()
{
    for (auto* c : { &scrubPillComponent, &dotsComponent, &selectedDotComponent })
        c->setBounds (getLocalBounds());
    // Must come before the pill is built, which uses the fresh firstDotX and dotsWidth.
    updateState();

    juce::Path pill;
    pill.addRoundedRectangle (firstDotX - (float)dotSpacing, (float)getHeight() / 2.0f - (float)dotSpacing / 2.0f,
                              (float)(dotsWidth + dotSpacing), (float)dotSpacing, (float)dotSpacing / 2.0f);
    scrubPill.setPath (pill);
}

void PageSelectorView::fadePill (float alpha)
{
    pillTargetAlpha = alpha;
    pillAnimator.animateComponent (&scrubPillComponent, scrubPillComponent.getBounds(), alpha, fadeMs, false, 1.0, 1.0);
}

void PageSelectorView::startScrub (int anchorX)
{
    scrubbing = true;
    scrubStartX = anchorX;
    scrubStartPage = (int)selectedPage;
}

void PageSelectorView::selectAndReport (unsigned int page)
{
    setSelectedPage (page);
    if (onPageSelected)
        onPageSelected ((int)selectedPage);
}

void PageSelectorView::mouseDown (const juce::MouseEvent& e)
{
    scrubbing = false;
    downX = e.x;
    startTimer (longPressMs);
}

void PageSelectorView::timerCallback()
{
    // Makes the timer fire once per press.
    stopTimer();
    fadePill (1.0f);
    if (!scrubbing)
        startScrub (downX);
}

void PageSelectorView::mouseDrag (const juce::MouseEvent& e)
{
    if (!scrubbing && std::abs (e.x - downX) > tapSlop)
    {
        startScrub (e.x);
        stopTimer();
        fadePill (1.0f);
    }
    if (!scrubbing)
        return;

    // Integer division drops part steps: at a spacing of 15, moving 14 pixels keeps the page and
    // 15 changes it by one, in either direction.
    const int page = juce::jlimit (0, (int)lastPage(), scrubStartPage + (e.x - scrubStartX) / dotSpacing);
    if (page != (int)selectedPage)
        selectAndReport ((unsigned int)page);

    // Past either end the anchor follows the finger, so that turning back
    // moves the selection at once.
    if (selectedPage == 0 && (float)e.x < firstDotX)
    {
        scrubStartX = (int)firstDotX;
        scrubStartPage = 0;
    }
    else if (selectedPage == lastPage() && (float)e.x > (float)getWidth() - firstDotX)
    {
        scrubStartX = (int)((float)getWidth() - firstDotX);
        scrubStartPage = (int)lastPage();
    }
}

void PageSelectorView::mouseUp (const juce::MouseEvent& e)
{
    if (!scrubbing)
    {
        const float selectedX = (float)(dotSpacing * (int)selectedPage) + firstDotX;
        unsigned int page = selectedPage;
        // A tap exactly on the selected dot's centre counts as left of it.
        if ((float)e.x <= selectedX)
            page = selectedPage > 0 ? selectedPage - 1 : (wrapAround ? lastPage() : 0);
        else
            page = selectedPage < lastPage() ? selectedPage + 1 : (wrapAround ? 0 : lastPage());
        selectAndReport (page);
    }
    // The target is checked too, because a fade-in that has just begun may still have an alpha of
    // 0.
    if (scrubPillComponent.getAlpha() > 0.0f || pillTargetAlpha > 0.0f)
        fadePill (0.0f);
    stopTimer();
}
