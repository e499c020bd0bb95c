#pragma once
// The program's help: HTML pages compiled into the program, shown in one help window.

namespace HelpViewer {
// 0 shows the contents page; other numbers show that topic (232 pinfall, 233 line score).
void showTopic(int topic);
// The resource path of a topic's page, or of the contents for an unknown topic.
const char* pageOf(int topic);
}  // namespace HelpViewer
