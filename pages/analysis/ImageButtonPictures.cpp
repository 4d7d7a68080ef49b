/*
 * Renders the two drawings and hands them to a button that keeps its own size and fits them inside
 * it.
 */
#include "pages/analysis/ImageButtonPictures.h"

#include "widgets/ResourceDrawings.h"

void ImageButtonPictures::applyTo (juce::ImageButton& button) const
{
    // The size is cut to whole pixels before it is scaled: 30.5 gives 60, not 61.
    const int w = (int)width * pictureScale, h = (int)height * pictureScale;
    const auto normalImage = ResourceDrawings::createImage (normal, w, h);
    const auto activeImage = ResourceDrawings::createImage (active, w, h);
    button.setImages (false, true, true, normalImage, 1.0f, {}, normalImage, 1.0f, {}, activeImage, 1.0f, {});
}
