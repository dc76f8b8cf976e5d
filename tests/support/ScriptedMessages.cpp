/*
 * Records every message box and dialog request and answers each from a scripted queue, taking
 * answers in call order. Boxes are logged in shown and dialogs by caption.
 */
#include "ScriptedMessages.h"

bool ScriptedMessages::message(Kind kind, const QString &text, const QString &caption, DefaultAnswer answer)
{
    shown.append({kind, text, caption, answer});
    // whileShown runs at most once: it is moved out and cleared before the call, so a box raised
    // from inside it does not run it again.
    if (whileShown) {
        // Once: what happens while this box is up.
        const auto run = std::move(whileShown);
        whileShown = nullptr;
        run(shown.last());
    }
    // Info, error and warning boxes return true without using a queued answer; other kinds take
    // the next answer, or true when none is queued.
    if (kind == Kind::Info || kind == Kind::Error || kind == Kind::Warning)
        return true;
    return answers.isEmpty() ? true : answers.dequeue();
}

std::optional<QString> ScriptedMessages::inputText(const QString &caption, const QString &prompt,
                                                   const QString &, bool)
{
    dialogCaptions << caption + QLatin1Char('|') + prompt;
    return inputs.isEmpty() ? std::nullopt : inputs.dequeue();
}

std::optional<QString> ScriptedMessages::openFileName(const QString &caption, const QString &, const QString &)
{
    dialogCaptions << caption;
    return files.isEmpty() ? std::nullopt : files.dequeue();
}

std::optional<QString> ScriptedMessages::saveFileName(const QString &caption, const QString &dir, const QString &,
                                                      const QString &)
{
    dialogCaptions << caption;
    saveStarts << dir;
    // Open, save and folder dialogs share the files queue, and an empty queue means cancel.
    return files.isEmpty() ? std::nullopt : files.dequeue();
}

std::optional<QString> ScriptedMessages::existingDirectory(const QString &caption, const QString &)
{
    dialogCaptions << caption;
    return files.isEmpty() ? std::nullopt : files.dequeue();
}

QStringList ScriptedMessages::texts() const
{
    QStringList list;
    for (const Shown &s : shown)
        list << s.text;
    return list;
}
