// Undoing the window's saved changes against a scripted service: the values
// from before go back (a field unset before is cleared), a deleted activity
// is created again, newest change first, and a failed undo can be tried again.
#include "tst_detail_support.h"

#include "UndoHistory.h"

#include <functional>

using Edit = std::function<QCoro::Task<void>(DeviceDetailViewModel&)>;
// Registering json as a metatype is what lets undoSendsThePreviousValues_data use it as a QTest
// data column.
Q_DECLARE_METATYPE(json)

class UndoTest : public QObject
{
    Q_OBJECT
    DetailFixture f;
    // What the scripted service holds: a PUT changes it, as the real one does.
    json policyNow;
    // Counts the POSTs the handler answers, so the n-th one gets the id "new" followed by n.
    int created = 0;
    // While true, a policy PUT is still applied to policyNow at once, but its answer is held by
    // the server until a test releases it.
    bool holdPolicy = false;

    // Every view model writes to this one shared history, so entries outlive the test that made
    // them unless drain() removes them.
    UndoHistory& history() { return UndoHistory::shared(); }

    // Empties the shared history: each test starts with nothing to undo.
    void drain()
    {
        // These routes answer whatever the leftover entries send (policy PUT, device PATCH,
        // activity POST) with success, so each undo in the loop can succeed and drop its entry.
        f.route("PUT", policyPath, answer(policyJson()));
        f.route("PATCH", devicePath, answer(deviceJson()));
        f.route("POST", activitiesPath, answer(activityJson("a0", 1, "16:00")));
        // The bound keeps an undo that keeps failing, and so keeps canUndo() true, from looping
        // forever; a history holds at most maxEntries entries to take back.
        for (std::size_t i = 0; i < UndoHistory::maxEntries && history().canUndo(); ++i)
            QVERIFY(runTask(history().undo()).finished);
        QVERIFY(!history().canUndo());
    }

    // Gives an empty QString when no such request was sent, so comparing it with an expected body
    // fails the test instead of calling last() on an empty list.
    QString lastBody(const char* method, const QString& path) const
    {
        const auto sent = f.requestsTo(method, path);
        return sent.isEmpty() ? QString() : f.body(sent.last());
    }

private slots:
    // Order matters: setUp, then drain with the fixture's routes, then a fresh policy and a
    // scripted load, and only then the stateful handler, which from here on answers every request.
    void init()
    {
        f.setUp();
        drain();
        // Rows that need another starting policy overwrite this before they load a view model.
        policyNow = policyJson();
        // Loads the device and policy, an empty usage list and the single activity "a1" that
        // deletedActivityIsCreatedAgain removes.
        f.scriptLoad(deviceJson(), policyNow, usageJson({}), json::array({activityJson("a1", 2, "16:00")}));
        f.server->setHandler([this](const ScriptedServer::Request& request) {
            // Builds keys such as "PUT " plus the policy path, the same form as the fixture's
            // route keys looked up at the end.
            const QString route = QString::fromLatin1(request.method + ' ' + request.target);
            if (route == QStringLiteral("PUT ") + policyPath) {
                // json::update overwrites each top-level key named in the body and keeps the
                // others; a key sent as null is stored as null, which is how the undo of "an
                // override where none was" lands back on `before`.
                policyNow.update(json::parse(request.body.toStdString()));
                // The answer is built after the update, so it carries the policy as it now stands,
                // even when it is held.
                Response answered = answer(policyNow);
                if (holdPolicy)
                    answered.action = Response::Action::Hold;
                return answered;
            }
            // A reload after an undo reads the restored state from here.
            if (route == QStringLiteral("GET ") + policyPath)
                return answer(policyNow);
            if (route == QStringLiteral("POST ") + activitiesPath) {
                // The created activity is the posted body plus a fresh id, as a create would
                // return it.
                json made = json::parse(request.body.toStdString());
                made["id"] = "new" + std::to_string(++created);
                return answer(made);
            }
            // Anything not handled above comes from the routes set by the fixture or the test, and
            // an unknown route answers 404.
            return f.routes.value(route, failure(404, "Not Found"));
        });
    }
    void cleanup()
    {
        // Draining before tearDown runs while the handler and routes are still in place, so the
        // next test begins with nothing to undo.
        drain();
        f.tearDown();
    }

    void undoSendsThePreviousValues_data()
    {
        QTest::addColumn<json>("before");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("undoBody");
        // The update is captured by value, so each row's Edit owns its own PolicyUpdate.
        const auto submitting = [](PolicyUpdate update) {
            return Edit([update](auto& vm) { return vm.policyEditor().submit(update); });
        };
        json withMonday = policyJson();
        withMonday["screen_time_mon_minutes"] = 45;
        json withWeekend = policyJson();
        withWeekend["downtime_weekend_start"] = "22:30";
        withWeekend["downtime_weekend_end"] = "08:00";
        // policyJson() holds a 120-minute weekday limit: the edit sends 90, and the undo must send
        // back exactly {"screen_time_limit_minutes": 120}.
        QTest::newRow("a limit") << policyJson() << submitting(PolicyUpdate().set(CodingKeys::screenTimeLimitMinutes, qint64(90)))
                                 << "Weekdays limit changed on Mac" << canonical({{"screen_time_limit_minutes", 120}});
        // The field was unset before, so the undo sends it as null, which clears it.
        QTest::newRow("an override where none was")
            << policyJson() << submitting(PolicyUpdate().set(CodingKeys::screenTimeMonMinutes, qint64(60)))
            << "Monday limit changed on Mac" << canonical({{"screen_time_mon_minutes", nullptr}});
        QTest::newRow("an override removed") << withMonday << submitting(PolicyUpdate().clear(CodingKeys::screenTimeMonMinutes))
                                             << "Monday limit changed on Mac" << canonical({{"screen_time_mon_minutes", 45}});
        // Two fields in one change are named as a count, and the undo restores both in one PUT.
        QTest::newRow("a pair reset")
            << withWeekend << submitting(PolicyUpdate().clear(CodingKeys::downtimeWeekendStart).clear(CodingKeys::downtimeWeekendEnd))
            << "2 settings changed on Mac" << canonical({{"downtime_weekend_start", "22:30"}, {"downtime_weekend_end", "08:00"}});
        // A field sent with the value it already had is not taken back.
        QTest::newRow("only what changed")
            << policyJson()
            << submitting(PolicyUpdate()
                              .set(CodingKeys::screenTimeLimitMinutes, qint64(120))
                              .set(CodingKeys::downtimeStart, QStringLiteral("22:00")))
            << "Downtime start changed on Mac" << canonical({{"downtime_start", "21:00"}});
    }

    void undoSendsThePreviousValues()
    {
        QFETCH(json, before);
        QFETCH(Edit, edit);
        QFETCH(QString, named);
        QFETCH(QString, undoBody);
        // Set before the load, so the view model starts from `before`.
        policyNow = before;
        DeviceDetailViewModel vm(deviceId);
        QVERIFY(DetailFixture::load(vm));
        QVERIFY(runTask(edit(vm)).finished);
        QCOMPARE(history().lastChange(), named);
        // Counting the PUTs made so far lets the test check that the undo adds exactly one.
        const auto sends = f.requestsTo("PUT", policyPath).size();

        QVERIFY(runTask(history().undo()).finished);
        QCOMPARE(f.requestsTo("PUT", policyPath).size(), sends + 1);
        QCOMPARE(lastBody("PUT", policyPath), undoBody);
        QCOMPARE(history().outcome(), QStringLiteral("Undone: ") + named);
        QVERIFY(!history().canUndo());  // nor is the undo itself undoable
        // The view model's policy catches up asynchronously after the undo, hence QTRY.
        QTRY_VERIFY(vm.policyEditor().policy() == Policy::fromJson(before));
    }

    // Newest change first; a failed undo stays to be tried again, and once
    // it succeeds it is gone, leaving the change before it.
    void undoGoesBackNewestFirstAndCanBeTriedAgain()
    {
        DeviceDetailViewModel vm(deviceId);
        QVERIFY(DetailFixture::load(vm));
        // The older of the two entries: the weekday limit goes from 120 to 90.
        QVERIFY(runTask(vm.policyEditor().submit(PolicyUpdate().set(CodingKeys::screenTimeLimitMinutes, qint64(90)))).finished);
        f.route("PATCH", devicePath, answer(deviceJson("Study Mac")));
        // The newer entry, so it is the first one undo takes back.
        QVERIFY(runTask(vm.rename(QStringLiteral("Study Mac"), QStringLiteral("Alex"))).finished);
        QCOMPARE(history().lastChange(), QStringLiteral("Mac renamed to Study Mac"));

        // With the PATCH failing, the undo reports the server error and leaves the rename entry in
        // place.
        f.route("PATCH", devicePath, failure(500));
        QVERIFY(runTask(history().undo()).finished);
        QCOMPARE(history().outcome(), QStringLiteral("Not undone: Server error: 500"));
        QVERIFY(history().canUndo());
        QCOMPARE(history().lastChange(), QStringLiteral("Mac renamed to Study Mac"));

        f.route("PATCH", devicePath, answer(deviceJson()));
        QVERIFY(runTask(history().undo()).finished);
        QCOMPARE(f.requestsTo("PATCH", devicePath).size(), 3);  // the rename, the failed undo, this one
        // The undo sends the old device name together with the unchanged child name.
        QCOMPARE(lastBody("PATCH", devicePath), canonical({{"name", "Mac"}, {"child_name", "Alex"}}));
        QTRY_COMPARE(vm.device()->name, QStringLiteral("Mac"));
        // With the rename gone, the limit change is next in line.
        QCOMPARE(history().lastChange(), QStringLiteral("Weekdays limit changed on Mac"));
        QVERIFY(runTask(history().undo()).finished);
        QCOMPARE(lastBody("PUT", policyPath), canonical({{"screen_time_limit_minutes", 120}}));
        QVERIFY(!history().canUndo());
    }

    // An undo waits behind the send under way instead of racing it, and
    // saving it is no new change to undo.
    void undoFollowsTheSendUnderWay()
    {
        DeviceDetailViewModel vm(deviceId);
        QVERIFY(DetailFixture::load(vm));
        QVERIFY(runTask(vm.policyEditor().submit(PolicyUpdate().set(CodingKeys::screenTimeLimitMinutes, qint64(90)))).finished);
        // Makes the next policy PUT wait at the server, so the Monday change stays under way.
        holdPolicy = true;
        const auto monday = startTask(vm.policyEditor().submit(PolicyUpdate().set(CodingKeys::screenTimeMonMinutes, qint64(60))));
        // Waits until the server is actually holding the Monday PUT before starting the undo.
        QTRY_COMPARE(f.server->heldCount(), 1);
        const auto undo = startTask(history().undo());
        QTest::qWait(100);
        // Still one held request after 100 ms: the undo has sent nothing yet. With holdPolicy
        // still on, its PUT would have been held as a second one.
        QCOMPARE(f.server->heldCount(), 1);
        // Turned off first, so the undo's own PUT is answered when it goes out.
        holdPolicy = false;
        QVERIFY(f.server->releaseHeld());
        QTRY_VERIFY(undo->finished && monday->finished);
        QCOMPARE(lastBody("PUT", policyPath), canonical({{"screen_time_limit_minutes", 120}}));
        // The undo took back the weekdays change, which was the newest entry when it started. The
        // Monday change finished meanwhile, and it remains as the last change.
        QCOMPARE(history().outcome(), QStringLiteral("Undone: Weekdays limit changed on Mac"));
        QCOMPARE(history().lastChange(), QStringLiteral("Monday limit changed on Mac"));
    }

    void deletedActivityIsCreatedAgain()
    {
        DeviceDetailViewModel vm(deviceId);
        QVERIFY(DetailFixture::load(vm));
        // Deleting "a1" needs a route of its own, because the handler passes DELETE through to the
        // routes.
        f.route("DELETE", activitiesPath + QStringLiteral("/a1"), answer({{"ok", true}}));
        QVERIFY(runTask(vm.activities().remove(vm.activities().list().front().id)).finished);
        QCOMPARE(history().lastChange(), QStringLiteral("Activity Piano deleted on Mac"));

        json again = activityJson("new1", 2, "16:00");
        // The reload after the undo lists the re-created activity under the id the service gave
        // it.
        f.route("GET", activitiesPath, answer(json::array({again})));
        QVERIFY(runTask(history().undo()).finished);
        // The POST must send the activity without an id, so the id is dropped from the expected
        // body.
        again.erase("id");
        QCOMPARE(lastBody("POST", activitiesPath), canonical(again));
        // The screen shows it again, under its new id.
        QTRY_COMPARE(vm.activities().list().size(), size_t(1));
        QCOMPARE(vm.activities().list().front().id, QStringLiteral("new1"));
    }
};

int main(int argc, char** argv)
{
    return runTests<UndoTest>(argc, argv);
}

#include "tst_undo.moc"
