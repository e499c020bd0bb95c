// Random games entered ball by ball: the report counts what a plain count of the balls gives.
#include <QRegularExpression>
#include <cmath>
#include <random>

#include "PinfallGenerator.h"
#include "ReportTestSupport.h"

namespace {

struct PlainCount {
    int strikes = 0;
    int spares = 0;
    int opens = 0;
    int firstBalls = 0;
    int firstBallPins = 0;

    // A ball at a full rack is a strike or leaves a rack that the next ball of the frame, if
    // one is thrown at it, spares or leaves open.
    void add(const std::vector<PinfallGenerator::Ball>& balls) {
        for (size_t i = 0; i < balls.size(); ++i) {
            if (!balls[i].fullRack)
                continue;
            ++firstBalls;
            firstBallPins += balls[i].down;
            if (balls[i].down == 10)
                ++strikes;
            else if (i + 1 < balls.size())
                ++(balls[i + 1].clears ? spares : opens);
        }
    }
};

int reportNumber(const QString& report, const QString& pattern) {
    const auto m = QRegularExpression(pattern).match(report);
    EXPECT_TRUE(m.hasMatch()) << pattern.toStdString();
    return m.captured(1).toInt();
}

class ReportPropertyTest : public ReportTest {};

TEST_F(ReportPropertyTest, StrikesSparesOpensAndFirstBallsMatchAPlainCount) {
    for (quint32 seed = 1; seed <= 25; ++seed) {
        sql("DELETE FROM tblFrameInfo");
        sql("DELETE FROM tblGameInfo");
        sql("DELETE FROM tblEventInfo");
        std::mt19937 random(seed);
        PlainCount count;
        for (int e = 0; e < 2; ++e) {
            const qint32 event = ReportFixture::addEvent("Night", QDate(2006, 3, 14).addDays(7 * e),
                                                         "LEAGUE", 3, 0, 0.0);
            for (int g = 1; g <= 3; ++g) {
                PinfallGenerator::Game game = PinfallGenerator::randomGame(random);
                // Some games are kept by line score: the marks only.
                const bool lineScore = random() % 3 == 0;
                ReportFixture::addGame(event, g, game.score, lineScore ? "L" : "P");
                for (ReportFixture::Frame f : game.frames) {
                    if (lineScore)
                        f.first = f.second = f.fill = QStringLiteral("");
                    ReportFixture::addFrame(event, g, f);
                }
                for (const auto& balls : game.balls)
                    count.add(balls);
            }
        }
        ASSERT_TRUE(statistics("All Events"));
        const QString report = QString::fromLatin1(written());
        SCOPED_TRACE(seed);
        EXPECT_EQ(reportNumber(report, "\r\nStrikes: (\\d+)\t"), count.strikes);
        EXPECT_EQ(reportNumber(report, "\r\nSpares: (\\d+)\t"), count.spares);
        EXPECT_EQ(reportNumber(report, "\r\nOpen Frames: (\\d+)\t"), count.opens);
        EXPECT_EQ(reportNumber(report, "\r\nFirst Ball Average: (\\d+)\r\n"),
                  int(std::nearbyint(double(count.firstBallPins) / count.firstBalls)));
    }
}

}  // namespace
