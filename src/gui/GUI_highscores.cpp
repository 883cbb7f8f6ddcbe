// The high-score tables: ten default rows merged into every table when it
// is shown, the rows players earned, and the main menu's animated rows.
#include "gui/GUI.h"

#include <algorithm>

#include "core/Globals.h"
#include "gui/Choice.h"
#include "gui/Score.h"

namespace
{
// Seconds between two rows of a reveal.
const float kRevealStep = 0.08f;

bool higher(const GUI::score_t& a, const GUI::score_t& b)
{
    // Scores sort from highest to lowest. Because stable_sort keeps equal scores in their existing
    // order, an earlier row stays above a later tie.
    return a.score > b.score;
}

bool validTable(int cooperative, int difficulty)
{
    // There are two modes and four difficulties. This matches the indexing of mHighScores and the
    // eight names in high_score_id.
    return cooperative >= 0 && cooperative < 2 && difficulty >= 0 && difficulty < 4;
}
} // namespace

const char* const GUI::difficulty_name[4] = {"Only Human", "Rocketeer", "Foolhardy", "Galaxy of Blood"};

// The names run solo 0 to 3, then coop 0 to 3, so the entry for a table is at cooperative * 4 +
// difficulty.
const char* const GUI::high_score_id[8] = {"high_score_solo_0", "high_score_solo_1", "high_score_solo_2",
                                           "high_score_solo_3", "high_score_coop_0", "high_score_coop_1",
                                           "high_score_coop_2", "high_score_coop_3"};

void highScoreCb(Widget*, void* direction)
{
    // Any non-null user data flips the table to the right, and null flips it to the left.
    gGUI->flipHighScores(direction != nullptr);
}

void GUI::insertHighScore(int score, std::string name, int cooperative, int difficulty)
{
    // Rows for an invalid table are dropped. A valid table is kept sorted but is not trimmed here;
    // getHighScores trims it.
    if (!validTable(cooperative, difficulty))
        return;
    std::vector<score_t>& table = mHighScores[cooperative][difficulty];
    table.push_back(score_t(score, name));
    std::stable_sort(table.begin(), table.end(), higher);
}

void GUI::getHighScores(std::vector<score_t>& out, int cooperative, int difficulty) const
{
    // Defaults come first, so on an equal score a default row ranks above a player's row. An
    // invalid table shows only the defaults. The result is cut to ten rows.
    out = mDefaultHighScores;
    if (validTable(cooperative, difficulty))
        out.insert(out.end(), mHighScores[cooperative][difficulty].begin(), mHighScores[cooperative][difficulty].end());
    std::stable_sort(out.begin(), out.end(), higher);
    if (out.size() > 10)
        out.resize(10);
}

int GUI::getLowestHighScore(int cooperative, int difficulty) const
{
    std::vector<score_t> rows;
    getHighScores(rows, cooperative, difficulty);
    // This is the score of the lowest row among the ten shown, or kNoHighScore when there are no
    // rows.
    return rows.empty() ? kNoHighScore : rows.back().score;
}

void GUI::populateHighScores()
{
    std::vector<score_t> rows;
    getHighScores(rows, mHighScoreModeChoice->getValue(), mHighScoreDifficultyChoice->getValue());
    // Rows beyond the number of scores keep whatever they showed before.
    for (size_t i = 0; i < rows.size() && i < 10; ++i)
        mScores[i]->init(rows[i].score, rows[i].name);
}

void GUI::flipHighScores(bool direction)
{
    mHighScoreReveal = 0;
    mHighScoreRevealTime = 0.0f;
    mHighScoreRevealRight = direction;
}

void GUI::updateHighScoreReveal()
{
    // A value of -1 means no reveal is running.
    if (mHighScoreReveal < 0)
        return;
    mHighScoreRevealTime += gFrameTime;
    if (mHighScoreRevealTime < kRevealStep)
        return;
    // Subtracting the step instead of zeroing keeps the leftover time, and each call reveals at
    // most one row. For example, a 0.2 s frame reveals one row and carries 0.12 s into the next
    // call.
    mHighScoreRevealTime -= kRevealStep;
    if (mHighScoreReveal < 10)
    {
        std::vector<score_t> rows;
        // Rows are rebuilt at every step, so they reflect the choice values current at that
        // moment.
        getHighScores(rows, mHighScoreModeChoice->getValue(), mHighScoreDifficultyChoice->getValue());
        Score* row = mScores[mHighScoreReveal].get();
        Widget* unused = nullptr;
        if (mHighScoreRevealRight)
            row->right(unused);
        else
            row->left(unused);
        if (mHighScoreReveal < static_cast<int>(rows.size()))
            row->init(rows[mHighScoreReveal].score, rows[mHighScoreReveal].name);
    }
    ++mHighScoreReveal;
    // After row 9 is revealed, the counter returns to -1 and the reveal stops.
    if (mHighScoreReveal > 9)
        mHighScoreReveal = -1;
}
