/*
 * Runs a small HTTP/1.1 server on the loopback address for tests. accept() gives each socket a
 * Connection; incoming bytes gather in its buffer, and serve() takes whole requests off the front,
 * records them, and picks a response from the queue, then the handler, and falls back to 404.
 * perform() applies any delay and the response's action (answer, hold, stall, reset, drip or
 * close). answer() writes the reply, streams any filler as bytesWritten fires, and finish() clears
 * busy and serves the next buffered request from the event loop. The busy flag on a Connection
 * keeps its answers strictly one at a time.
 */
#include "ScriptedServer.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

// A request head this long is not something the client under test sends.
constexpr qsizetype maxHeadBytes = 64 * 1024;
// Filler is handed to the socket only while less than this is waiting to go
// out, so what was written is close to what the client actually read.
constexpr qint64 streamWindow = 64 * 1024;
// Filler goes out in pieces of at most 16 KiB, and each piece is written only while the window
// still has room.
constexpr qint64 streamChunk = 16 * 1024;

// Statuses not listed still get a well-formed status line, with the generic phrase "Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 422: return "Unprocessable Entity";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// 1xx, 204 and 304 answers never carry a body, so no length is announced.
bool mayHaveBody(int status)
{
    // Used for the written body as well as for the announced length, so a 204 or 304 sends nothing
    // after the head.
    return status >= 200 && status != 204 && status != 304;
}

// Test-supplied response headers keep the casing the test gave them, so lookups ignore case;
// request headers are lowercased when parsed.
bool hasHeader(const QMap<QByteArray, QByteArray>& headers, const QByteArray& name)
{
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray headerValue(const QMap<QByteArray, QByteArray>& headers, const QByteArray& name)
{
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

// Incomplete means wait for more bytes with the buffer untouched; Broken makes serve() answer 400
// and close the connection.
enum class Parse { Complete, Incomplete, Broken };

// Reads a chunked body starting at `from`; on success `end` is just past the
// last chunk's trailer.
Parse readChunked(const QByteArray& buffer, qsizetype from, QByteArray& body, qsizetype& end)
{
    // Each chunk starts with a hex size line, and anything after ';' is ignored: "1a;x=y" means 26
    // bytes. A size of 0 ends the body.
    qsizetype pos = from;
    for (;;) {
        const qsizetype lineEnd = buffer.indexOf("\r\n", pos);
        if (lineEnd < 0)
            return Parse::Incomplete;
        QByteArray sizeText = buffer.mid(pos, lineEnd - pos);
        if (const qsizetype semicolon = sizeText.indexOf(';'); semicolon >= 0)
            sizeText.truncate(semicolon);
        bool ok = false;
        const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            return Parse::Broken;
        pos = lineEnd + 2;
        if (size == 0) {
            // Trailer lines, then an empty line.
            for (;;) {
                const qsizetype trailerEnd = buffer.indexOf("\r\n", pos);
                if (trailerEnd < 0)
                    return Parse::Incomplete;
                const bool empty = trailerEnd == pos;
                pos = trailerEnd + 2;
                if (empty) {
                    end = pos;
                    return Parse::Complete;
                }
            }
        }
        // The chunk's data and the two bytes after it must all be buffered before anything is
        // taken.
        if (buffer.size() < pos + size + 2)
            return Parse::Incomplete;
        body += buffer.mid(pos, size);
        pos += size + 2;
    }
}

// Takes one whole request off the front of `buffer`.
Parse takeRequest(QByteArray& buffer, ScriptedServer::Request& request)
{
    // The head ends at the first blank line. Without one, a buffer over 64 KiB is given up as
    // Broken and anything shorter waits for more bytes.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return buffer.size() > maxHeadBytes ? Parse::Broken : Parse::Incomplete;

    // Splitting on '\n' and trimming each line accepts both CRLF and bare LF line ends.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // Exactly three space-separated parts are required, with an HTTP/1.x version, as in "GET /path
    // HTTP/1.1".
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1."))
        return Parse::Broken;

    ScriptedServer::Request parsed;
    parsed.method = requestLine[0];
    parsed.target = requestLine[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return Parse::Broken;
        // Names are lowercased and repeated headers are joined, so "Accept: a" followed by
        // "Accept: b" becomes "a, b".
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (parsed.headers.contains(name))
            parsed.headers[name] += ", " + value;
        else
            parsed.headers.insert(name, value);
    }

    const qsizetype bodyStart = headEnd + 4;
    qsizetype end = bodyStart;
    // Chunked encoding takes precedence over Content-Length. A request with neither has an empty
    // body, and end stays at bodyStart.
    if (parsed.header("transfer-encoding").toLower().contains("chunked")) {
        const Parse result = readChunked(buffer, bodyStart, parsed.body, end);
        if (result != Parse::Complete)
            return result;
        parsed.hasBody = true;
    } else if (parsed.headers.contains("content-length")) {
        bool ok = false;
        const qint64 length = parsed.header("content-length").toLongLong(&ok);
        if (!ok || length < 0)
            return Parse::Broken;
        if (buffer.size() < bodyStart + length)
            return Parse::Incomplete;
        parsed.body = buffer.mid(bodyStart, length);
        parsed.hasBody = true;
        end = bodyStart + length;
    }

    // Bytes are removed only once the request is complete, so every earlier Incomplete return
    // leaves the buffer as it was for the next read.
    buffer.remove(0, end);
    request = std::move(parsed);
    return Parse::Complete;
}

}  // namespace

// One accepted connection. Requests on it are answered strictly in turn, as
// HTTP/1.1 requires; while one waits (held, delayed, stalled), later ones
// stay in the buffer.
class ScriptedServer::Connection : public QObject
{
public:
    // The socket is reparented to the Connection, so the deleteLater on disconnect or error frees
    // both together.
    Connection(QTcpSocket* socket, QObject* parent) : QObject(parent), socket(socket)
    {
        socket->setParent(this);
    }

    QTcpSocket* socket;
    QByteArray buffer;
    // While true, serve() parses nothing further; only finish() clears it.
    bool busy = false;
    // Set once the connection is being shut, after which serve() stops for good.
    bool closing = false;
    // Filler bytes still to send, and whether they go out as chunks.
    qint64 streamLeft = 0;
    bool streamChunked = false;
    Request current;  // the request being answered
};

ScriptedServer::ScriptedServer(QObject* parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedServer::accept);
    // Port 0 lets the system pick a free port, which baseUrl() reads back.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("ScriptedServer: cannot listen on 127.0.0.1: %s", qPrintable(m_server.errorString()));
}

ScriptedServer::~ScriptedServer()
{
    m_server.close();
    m_held.clear();
}

QString ScriptedServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

// Queued responses are used first in, first out, and take precedence over the handler.
void ScriptedServer::enqueue(Response response)
{
    m_queue.append(std::move(response));
}

void ScriptedServer::enqueue(int status, const QByteArray& body)
{
    Response response;
    response.status = status;
    response.body = body;
    m_queue.append(std::move(response));
}

void ScriptedServer::setHandler(std::function<Response(const Request&)> handler)
{
    m_handler = std::move(handler);
}

bool ScriptedServer::releaseHeld()
{
    return releaseHeld(0);
}

// The held response is forced to answer now with no delay, so releasing it neither holds it again
// nor waits. A bad index returns false, which is how releaseAll() knows to stop.
bool ScriptedServer::releaseHeld(int index)
{
    if (index < 0 || index >= m_held.size())
        return false;
    Held held = m_held.takeAt(index);
    // A connection the client has dropped meanwhile gets nothing.
    if (Connection* connection = held.connection) {
        held.response.action = Response::Action::Answer;
        held.response.delayMs = 0;
        perform(connection, std::move(held.response));
    }
    return true;
}

void ScriptedServer::releaseAll()
{
    while (releaseHeld(0)) {
    }
}

int ScriptedServer::heldCount() const
{
    return int(m_held.size());
}

QList<ScriptedServer::Request> ScriptedServer::heldRequests() const
{
    QList<Request> requests;
    for (const Held& held : m_held)
        requests.append(held.request);
    return requests;
}

// Reset at the start of each streamed answer, so this counts only the latest stream.
qint64 ScriptedServer::streamedBytes() const
{
    return m_streamed;
}

int ScriptedServer::connectionCount() const
{
    return m_connections;
}

const QList<ScriptedServer::Request>& ScriptedServer::requests() const
{
    return m_requests;
}

void ScriptedServer::clearRequests()
{
    m_requests.clear();
}

void ScriptedServer::accept()
{
    // Takes every pending connection, since one signal can stand for several.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        ++m_connections;
        auto* connection = new Connection(socket, this);
        connect(socket, &QTcpSocket::readyRead, connection, [this, connection] {
            connection->buffer += connection->socket->readAll();
            serve(connection);
        });
        connect(socket, &QTcpSocket::bytesWritten, connection, [this, connection] { stream(connection); });
        connect(socket, &QTcpSocket::disconnected, connection, [connection] { connection->deleteLater(); });
        connect(socket, &QTcpSocket::errorOccurred, connection, [connection](QAbstractSocket::SocketError) {
            connection->deleteLater();
        });
    }
}

// Keeps answering while the connection is free, so pipelined requests are answered one after
// another in arrival order.
void ScriptedServer::serve(Connection* connection)
{
    while (!connection->busy && !connection->closing) {
        Request request;
        const Parse result = takeRequest(connection->buffer, request);
        if (result == Parse::Incomplete)
            return;
        if (result == Parse::Broken) {
            connection->closing = true;
            connection->socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            connection->socket->disconnectFromHost();
            return;
        }

        m_requests.append(request);
        emit requestReceived(request);

        Response response;
        if (!m_queue.isEmpty()) {
            response = m_queue.takeFirst();
        } else if (m_handler) {
            response = m_handler(request);
        } else {
            response.status = 404;
            response.body = R"({"detail":"Not Found"})";
        }

        // Set before perform(), because a Hold records this request along with the connection.
        connection->current = request;
        perform(connection, std::move(response));
    }
}

void ScriptedServer::perform(Connection* connection, Response response)
{
    if (response.delayMs > 0) {
        connection->busy = true;
        // std::exchange zeroes the delay, so the rescheduled call goes straight on to the action.
        // With the connection as the timer's context, the call is dropped if the connection is
        // deleted first.
        const int delay = std::exchange(response.delayMs, 0);
        QTimer::singleShot(delay, connection, [this, connection, response = std::move(response)]() mutable {
            perform(connection, std::move(response));
        });
        return;
    }
    // The client may have given up while the answer waited.
    if (connection->socket->state() != QAbstractSocket::ConnectedState)
        return;

    switch (response.action) {
    case Response::Action::Answer:
        answer(connection, response);
        return;
    // The connection stays busy until releaseHeld() performs the response again.
    case Response::Action::Hold:
        connection->busy = true;
        m_held.append(Held{connection, connection->current, std::move(response)});
        return;
    // Nothing is ever written and the connection stays busy, so later requests on it are never
    // answered.
    case Response::Action::Stall:
        connection->busy = true;
        return;
    case Response::Action::ResetMidBody: {
        connection->busy = true;
        connection->closing = true;
        // Announces the full length, writes half, then aborts. An empty body is replaced by 64
        // bytes so there is something to cut: 32 of them go out.
        const QByteArray body = response.body.isEmpty() ? QByteArray(64, '{') : response.body;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status)
                          + "\r\nContent-Type: application/json\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\n\r\n";
        connection->socket->write(head + body.left(body.size() / 2));
        connection->socket->flush();
        connection->socket->abort();
        return;
    }
    case Response::Action::Drip: {
        // Never whole: each byte restarts an idle timeout, so only a deadline ends it.
        connection->busy = true;
        connection->closing = true;
        // The announced length exceeds the bytes sent by 100000, so the body can never be
        // complete.
        const QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
                                + reasonPhrase(response.status) + "\r\nContent-Type: application/json\r\n"
                                + "Content-Length: " + QByteArray::number(response.body.size() + 100000)
                                + "\r\n\r\n";
        connection->socket->write(head + response.body);
        // Parented to the connection, so the dripping stops when the connection is deleted.
        auto* drip = new QTimer(connection);
        QTcpSocket* socket = connection->socket;
        connect(drip, &QTimer::timeout, socket, [socket] { socket->write(" "); });
        drip->start(response.dripMs);
        return;
    }
    // Closes without any answer; closing stops further parsing.
    case Response::Action::Close:
        connection->closing = true;
        connection->socket->close();
        return;
    }
}

void ScriptedServer::answer(Connection* connection, const Response& response)
{
    const bool bodyAllowed = mayHaveBody(response.status);
    const bool streaming = bodyAllowed && response.streamBytes > 0;
    // A streamed answer is chunked unless the test set Content-Length. Otherwise it is chunked
    // only when the test's own Transfer-Encoding header says so.
    const bool chunked = streaming ? !hasHeader(response.headers, "Content-Length")
                                   : headerValue(response.headers, "Transfer-Encoding").toLower().contains("chunked");

    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status)
                      + "\r\n";
    if (!hasHeader(response.headers, "Content-Type"))
        head += "Content-Type: application/json\r\n";
    // The announced length includes the filler still to stream: a 10-byte body with streamBytes
    // 1000 announces 1010.
    if (bodyAllowed && !chunked && !hasHeader(response.headers, "Content-Length"))
        head += "Content-Length: " + QByteArray::number(response.body.size() + response.streamBytes) + "\r\n";
    if (chunked && !hasHeader(response.headers, "Transfer-Encoding"))
        head += "Transfer-Encoding: chunked\r\n";
    // The test's own headers follow the defaults, and the defaults are skipped whenever the test
    // supplied the same header.
    for (auto it = response.headers.cbegin(); it != response.headers.cend(); ++it)
        head += it.key() + ": " + it.value() + "\r\n";
    head += "\r\n";

    QByteArray body = bodyAllowed ? response.body : QByteArray();
    if (chunked && !body.isEmpty())
        body = QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n";
    connection->socket->write(head + body);

    // The rest of the filler is written from stream() on bytesWritten, and finish() runs only
    // after the last piece.
    if (streaming) {
        m_streamed = 0;
        connection->busy = true;
        connection->streamLeft = response.streamBytes;
        connection->streamChunked = chunked;
        stream(connection);
        return;
    }
    if (chunked)
        connection->socket->write("0\r\n\r\n");
    finish(connection);
}

void ScriptedServer::stream(Connection* connection)
{
    QTcpSocket* socket = connection->socket;
    // Stops once 64 KiB or more is waiting in the socket, and resumes on the next bytesWritten.
    // For example, 40000 bytes left go out as 16384, 16384 and 7232.
    while (connection->streamLeft > 0 && socket->state() == QAbstractSocket::ConnectedState
           && socket->bytesToWrite() < streamWindow) {
        const qint64 size = std::min(streamChunk, connection->streamLeft);
        const QByteArray filler(size, ' ');
        socket->write(connection->streamChunked ? QByteArray::number(size, 16) + "\r\n" + filler + "\r\n" : filler);
        connection->streamLeft -= size;
        m_streamed += size;
        if (connection->streamLeft == 0) {
            if (connection->streamChunked)
                socket->write("0\r\n\r\n");
            finish(connection);
            return;
        }
    }
}

// Clearing busy lets serve() take the next request from the buffer.
void ScriptedServer::finish(Connection* connection)
{
    connection->busy = false;
    // Later requests may already be waiting in the buffer (keep-alive); serve
    // them from the event loop so a release never answers re-entrantly.
    QTimer::singleShot(0, connection, [this, connection] { serve(connection); });
}
