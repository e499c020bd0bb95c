#pragma once
// A search screen hands its result to its list through the record source of its data control:
// the query text with its bound values. The search stays loaded, hidden, under the list, and the
// list copies the query when it loads.

#include <QString>

class DataControl;

class SearchResultSource {
public:
    virtual ~SearchResultSource() = default;
    // The data control whose record source holds the result query.
    virtual DataControl& resultControl() = 0;
};

// The result control of the loaded search screen of that name, or nullptr when it is not loaded
// (or is not a search screen).
DataControl* searchResult(const QString& screenName);
