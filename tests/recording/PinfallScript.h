#pragma once
// The answers of one frame's pinfall as a short script, shared by the tests of the pinfall
// procedures and of the frame screen: "Y1" a strike (or spare) on ball 1, "N2:4,7" No on
// ball 2, the pins 4 and 7 ticked and Done; balls 1, 2 and 3 (the fill ball).

#include <QString>
#include <QStringList>
#include <vector>

struct PinfallStep {
    int ball = 1;
    bool yes = true;
    std::vector<int> pins;
};

inline std::vector<PinfallStep> parseScript(const char* script) {
    std::vector<PinfallStep> steps;
    for (const QString& token : QString::fromLatin1(script).split(' ', Qt::SkipEmptyParts)) {
        PinfallStep s;
        s.yes = token[0] == QLatin1Char('Y');
        s.ball = token[1].digitValue();
        const int colon = int(token.indexOf(QLatin1Char(':')));
        if (colon > 0)
            for (const QString& pin : token.mid(colon + 1).split(',', Qt::SkipEmptyParts))
                s.pins.push_back(pin.toInt());
        steps.push_back(s);
    }
    return steps;
}

struct PinfallCase {
    int frameNum;
    const char* answers;
    const char* first;
    const char* second;
    const char* fill;
    const char* marks;
};

// The examples of ball results and marks that a frame's answers give.
inline std::vector<PinfallCase> pinfallExamples() {
    return {
        {3, "Y1", "X", "", "", "X"},
        {3, "N1:4,7,10 Y2", "4-7-10", "/", "", "7/"},
        {3, "N1:2,4,5 N2:4", "2-4-5", "4", "", "72"},
        {3, "N1:1,2,3,4,5,6,7,8,9,10 N2:1,2", "1-2-3-4-5-6-7-8-9-10", "1-2", "", "08"},
        {10, "Y1 N2:7,10 Y3", "X", "7-10", "/", "X8/"},
        {10, "Y1 Y2 N3:1", "X", "X", "1", "XX9"},
        {10, "N1:10 Y2 Y3", "10", "/", "X", "9/X"},
        {10, "Y1 Y2 Y3", "X", "X", "X", "XXX"},
    };
}
