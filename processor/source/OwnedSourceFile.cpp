/*
 * Holds one file path and deletes that file when a different one replaces it or the owner is
 * destroyed.
 */
#include "processor/source/OwnedSourceFile.h"

namespace tw
{

OwnedSourceFile::~OwnedSourceFile()
{
    remove();
}

void OwnedSourceFile::replace (const juce::File& made)
{
    if (made == owned)
        return;
    remove();
    owned = made;
}

void OwnedSourceFile::remove()
{
    if (owned != juce::File())
        owned.deleteFile();
    owned = juce::File();
}

} // namespace tw
