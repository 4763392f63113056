/*
 * Keeps the W3L logo and the list-button faces in one shared set counted by holders: the first
 * Acquire takes all three from the system pictures, and the Release that brings the count to zero
 * frees them. The getters return null while no panel holds the set.
 */
#include "devices/wall/panel/W3LPanelPictures.h"

#include "core/CImageHolder.h"
#include "panels/SystemPictures.h"

#include <memory>

namespace {

struct W3LPictureSet {
    int holders = 0;
    std::unique_ptr<CImageHolder> logo;
    std::unique_ptr<CImageHolder> add;
    std::unique_ptr<CImageHolder> remove;
};

W3LPictureSet& W3LPictures()
{
    static W3LPictureSet set;
    return set;
}

} // namespace

namespace W3LPanelPictures {

void Acquire()
{
    W3LPictureSet& set = W3LPictures();
    // Only the call that finds no holders loads the pictures.
    if (set.holders++ == 0) {
        set.logo = DrawSystemPicture(4030);
        set.add = DrawSystemPicture(4104);
        set.remove = DrawSystemPicture(4105);
    }
}

void Release()
{
    W3LPictureSet& set = W3LPictures();
    // An unmatched Release leaves the count at zero instead of going below it.
    if (set.holders > 0 && --set.holders == 0) {
        set.logo.reset();
        set.add.reset();
        set.remove.reset();
    }
}

int HolderCount()
{
    return W3LPictures().holders;
}

CImageHolder* Logo()
{
    return W3LPictures().logo.get();
}

CImageHolder* Add()
{
    return W3LPictures().add.get();
}

CImageHolder* Remove()
{
    return W3LPictures().remove.get();
}

} // namespace W3LPanelPictures
