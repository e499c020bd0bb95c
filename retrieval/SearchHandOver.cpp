/*
 * Finds the named screen and returns its result control only when that screen derives from
 * SearchResultSource.
 */
#include "retrieval/SearchHandOver.h"

#include "platform/Screen.h"

DataControl* searchResult(const QString& screenName) {
    auto* source = dynamic_cast<SearchResultSource*>(Screens::find(screenName));
    return source ? &source->resultControl() : nullptr;
}
