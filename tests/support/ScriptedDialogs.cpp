/*
 * Stands in for the program's dialogs and checks each box against a script. The constructor
 * installs the object as the dialog service and keeps the service it replaced. Each message, input
 * or file box is first recorded in shown_, and then next() takes the front expectation off the
 * queue and checks its kind, title and text. Help, editor and end requests are only recorded and
 * use up no expectation. The destructor puts the previous service back and fails the test for each
 * expectation that was never used.
 */
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

ScriptedDialogs::ScriptedDialogs() {
    // setDialogs returns the service it replaces, which the destructor puts back; instances that
    // nest therefore restore in reverse order.
    previous_ = setDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    setDialogs(previous_);
    // Each expectation left over is reported as its own failure.
    for (const auto& e : queue_)
        ADD_FAILURE() << "Expected " << qPrintable(e.kind) << " box \"" << qPrintable(e.title)
                      << "\" was never shown";
}

ScriptedDialogs& ScriptedDialogs::expectBox(const QString& title, int answer,
                                            const QString& textContains) {
    // The fields follow Expectation's order: kind, title, textContains, answer, text, file.
    queue_.push_back({QStringLiteral("message"), title, textContains, answer, {}, {}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectInput(const QString& title, const QString& answer) {
    queue_.push_back({QStringLiteral("input"), title, {}, 0, answer, {}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectFile(std::optional<QString> answer) {
    queue_.push_back({QStringLiteral("file"), {}, {}, 0, {}, std::move(answer)});
    return *this;
}

std::optional<ScriptedDialogs::Expectation> ScriptedDialogs::next(const QString& kind,
                                                                  const QString& title,
                                                                  const QString& text) {
    // With nothing queued, nullopt tells the caller to give its default answer.
    if (queue_.empty()) {
        ADD_FAILURE() << "Unexpected " << qPrintable(kind) << " box: title \"" << qPrintable(title)
                      << "\", text \"" << qPrintable(text) << "\"";
        return std::nullopt;
    }
    Expectation e = queue_.front();
    // The expectation is removed before the kind is checked, so after a wrong kind, later boxes
    // are compared with the expectations that follow it.
    queue_.pop_front();
    if (e.kind != kind) {
        ADD_FAILURE() << "Expected a " << qPrintable(e.kind) << " box but a " << qPrintable(kind)
                      << " box was shown: title \"" << qPrintable(title) << "\", text \""
                      << qPrintable(text) << "\"";
        return std::nullopt;
    }
    // expectFile queues no title, so a file box's title is not compared.
    if (kind != QLatin1String("file")) {
        EXPECT_EQ(e.title.toStdString(), title.toStdString()) << "box text: " << qPrintable(text);
    }
    // An empty textContains means no check on the text.
    if (!e.textContains.isEmpty()) {
        EXPECT_TRUE(text.contains(e.textContains))
            << "box text \"" << qPrintable(text) << "\" lacks \"" << qPrintable(e.textContains)
            << "\"";
    }
    return e;
}

const ShownBox& ScriptedDialogs::last() const {
    // A static empty box stands in when nothing was shown, so the returned reference stays valid.
    static ShownBox none;
    return shown_.empty() ? none : shown_.back();
}

std::vector<MessageBoxRequest> ScriptedDialogs::messages() const {
    std::vector<MessageBoxRequest> out;
    for (const auto& b : shown_)
        if (b.kind == QLatin1String("message"))
            out.push_back(b.message);
    return out;
}

QStringList ScriptedDialogs::titles() const {
    QStringList out;
    for (const auto& m : messages())
        out << m.title;
    return out;
}

QStringList ScriptedDialogs::editorPaths() const {
    QStringList out;
    for (const auto& b : shown_)
        if (b.kind == QLatin1String("editor"))
            out << b.path;
    return out;
}

std::vector<int> ScriptedDialogs::helpTopics() const {
    std::vector<int> out;
    for (const auto& b : shown_)
        if (b.kind == QLatin1String("help"))
            out.push_back(b.topic);
    return out;
}

void ScriptedDialogs::clear() {
    queue_.clear();
    shown_.clear();
    ended_ = false;
    failed_ = false;
}

int ScriptedDialogs::messageBox(const MessageBoxRequest& request) {
    ShownBox b;
    b.kind = QStringLiteral("message");
    b.message = request;
    // The box is recorded before it is checked, so an unexpected box still appears in shown().
    shown_.push_back(b);
    auto e = next(b.kind, request.title, request.text);
    if (!e) {
        // Unscripted: answer as a cautious user would, so the test can go on to report it.
        switch (request.buttons) {
            case MsgButtons::YesNo:
                return MsgAnswer::No;
            case MsgButtons::OKCancel:
            case MsgButtons::RetryCancel:
                return MsgAnswer::Cancel;
            case MsgButtons::OK:
                return MsgAnswer::OK;
        }
    }
    // A button set that the switch does not name ends up here with OK.
    return e ? e->answer : MsgAnswer::OK;
}

QString ScriptedDialogs::inputBox(const QString& prompt, const QString& title,
                                  const QString& defaultText) {
    ShownBox b;
    b.kind = QStringLiteral("input");
    b.prompt = prompt;
    b.message.title = title;
    // The default text is kept in message.text; the prompt is what next() checks against
    // textContains.
    b.message.text = defaultText;
    shown_.push_back(b);
    auto e = next(b.kind, title, prompt);
    return e ? e->text : QString();
}

std::optional<QString> ScriptedDialogs::fileDialog(const FileDialogRequest& request) {
    ShownBox b;
    b.kind = QStringLiteral("file");
    b.file = request;
    shown_.push_back(b);
    auto e = next(b.kind, request.title, request.initialFolder);
    return e ? e->file : std::nullopt;
}

void ScriptedDialogs::showHelp(int topic) {
    ShownBox b;
    b.kind = QStringLiteral("help");
    b.topic = topic;
    shown_.push_back(b);
}

bool ScriptedDialogs::startEditor(const QString& path) {
    ShownBox b;
    b.kind = QStringLiteral("editor");
    b.path = path;
    shown_.push_back(b);
    // Starting the editor always succeeds here.
    return true;
}

void ScriptedDialogs::endProgram() {
    ShownBox b;
    b.kind = QStringLiteral("end");
    shown_.push_back(b);
    ended_ = true;
}

void ScriptedDialogs::endProgramFailed() {
    // endProgram runs first, so a failed end is also recorded as "end" and also sets programEnded.
    endProgram();
    failed_ = true;
}
