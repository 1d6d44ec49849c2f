/*
 * Shows one failure text with an optional heading. set, both raise overloads and clear all go
 * through show, which stores the message and heading, marks the session expired the first time the
 * unauthorized text appears, and announces every non-empty message. describe and headingFor
 * rethrow the caught exception to choose the text and heading.
 */
#include "ErrorState.h"

#include "Errors.h"

void ErrorState::set(const std::optional<QString>& text)
{
    show(text, {});
}

void ErrorState::raise(const std::exception_ptr& failure, const QString& sentence)
{
    const QString text = describe(failure);
    // With a sentence such as "Device not renamed: %1", the description goes in at %1; an empty
    // sentence shows the description alone.
    show(sentence.isEmpty() ? text : sentence.arg(text), headingFor(failure));
}

void ErrorState::show(const std::optional<QString>& text, const QString& heading)
{
    const bool changed = m_message != text || m_heading != heading;
    m_message = text;
    // A cleared message never keeps a heading, whatever heading was passed.
    m_heading = text ? heading : QString();
    if (changed)
        emit messageChanged();
    // The token is gone once this has been seen, so no later request can succeed.
    if (m_message && *m_message == APIError::unauthorized().errorDescription() && !m_sessionExpired) {
        m_sessionExpired = true;
        emit sessionExpiredChanged();
    }
    // Even an unchanged text emits raised(); clear() emits none.
    if (m_message)
        emit raised();
}

void ErrorState::raise(const QString& text)
{
    set(text);
}

void ErrorState::clear()
{
    set(std::nullopt);
}

QString ErrorState::describe(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return describeError(e);
    } catch (...) {
        return tr("Unknown error");
    }
}

QString ErrorState::headingFor(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return failedToReach(e) ? tr("Can't reach the service") : QString();
    } catch (...) {
        return {};
    }
}
