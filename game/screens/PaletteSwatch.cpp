/*
 * Repaints the image on the same object from the palette at every enable; an object without an
 * image is left alone.
 */
#include "game/screens/PaletteSwatch.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/shell/Palette.h"

void PaletteSwatch::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("band", band);
}

void PaletteSwatch::OnEnable()
{
    if (auto* image = GetComponent<engine::Image>()) {
        image->color = Palette::Band(band);
    }
}
