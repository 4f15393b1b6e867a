// The A* search for a board's shortest solution, with its lower bound (each colour's
// pieces matched to their targets) and the quick test that a board's shape can be solved.
#include "core/Solver.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <memory>
#include <queue>

namespace solver {
namespace {

constexpr int kMaxCells = kBoardSize * kBoardSize;
constexpr int kCodes = 8;           // 0 empty, 1 to 7 colours
constexpr int kUnreachable = 1 << 20;
constexpr uint8_t kCostCap = 254;   // per-code costs are kept in a byte, capped (still a bound)
constexpr uint8_t kCostInf = 255;   // some piece of this code reaches no target of its code

// Neighbour of a cell in each Direction: left, right, up, down.
constexpr int kDRow[4] = {0, 0, -1, 1};
constexpr int kDCol[4] = {-1, 1, 0, 0};
constexpr int opposite(int d) { return d ^ 1; }

struct Geometry {
    int n = 0;
    int row[kMaxCells] = {};
    int col[kMaxCells] = {};
    int neighbour[kMaxCells][4] = {};
    int dist[kMaxCells][kMaxCells] = {};
    // Target cells of each code.
    int targets[kCodes][kMaxCells] = {};
    int numTargets[kCodes] = {};

    explicit Geometry(const Grid& borders) {
        int index[kBoardSize][kBoardSize];
        for (int r = 0; r < kBoardSize; ++r) {
            for (int c = 0; c < kBoardSize; ++c) {
                index[r][c] = -1;
                if (borders[r][c] < 0) continue;
                row[n] = r;
                col[n] = c;
                index[r][c] = n;
                const int code = borders[r][c];
                targets[code][numTargets[code]++] = n;
                ++n;
            }
        }
        for (int i = 0; i < n; ++i) {
            for (int d = 0; d < 4; ++d) {
                const int r = row[i] + kDRow[d], c = col[i] + kDCol[d];
                neighbour[i][d] = (r >= 0 && r < kBoardSize && c >= 0 && c < kBoardSize) ? index[r][c] : -1;
            }
        }
        // Breadth-first distances along the board's cells.
        for (int s = 0; s < n; ++s) {
            for (int t = 0; t < n; ++t) dist[s][t] = kUnreachable;
            int queue[kMaxCells];
            int head = 0, tail = 0;
            dist[s][s] = 0;
            queue[tail++] = s;
            while (head < tail) {
                const int u = queue[head++];
                for (int d = 0; d < 4; ++d) {
                    const int v = neighbour[u][d];
                    if (v >= 0 && dist[s][v] == kUnreachable) {
                        dist[s][v] = dist[s][u] + 1;
                        queue[tail++] = v;
                    }
                }
            }
        }
    }
};

// Board state: the code of every cell, three bits each, cells 0 to 20 in `lo`.
struct State {
    uint64_t lo = 0, hi = 0;
    int get(int i) const {
        return i < 21 ? static_cast<int>((lo >> (3 * i)) & 7) : static_cast<int>((hi >> (3 * (i - 21))) & 7);
    }
    void set(int i, int v) {
        if (i < 21) {
            lo = (lo & ~(uint64_t{7} << (3 * i))) | (uint64_t(v) << (3 * i));
        } else {
            hi = (hi & ~(uint64_t{7} << (3 * (i - 21)))) | (uint64_t(v) << (3 * (i - 21)));
        }
    }
    bool operator==(const State&) const = default;
};

uint64_t hashState(const State& s) {
    uint64_t x = s.lo * 0x9E3779B97F4A7C15ull ^ (s.hi + 0x632BE59BD9B4E019ull + (s.lo >> 29));
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    return x;
}

// Cheapest perfect assignment of rows to columns of a k x k cost matrix (Hungarian method).
int assignmentCost(int k, const int cost[][kMaxCells]) {
    if (k == 0) return 0;
    if (k == 1) return cost[0][0];
    if (k == 2) return std::min(cost[0][0] + cost[1][1], cost[0][1] + cost[1][0]);
    constexpr int kBig = 1 << 28;
    int u[kMaxCells + 1] = {}, v[kMaxCells + 1] = {}, p[kMaxCells + 1] = {}, way[kMaxCells + 1] = {};
    for (int i = 1; i <= k; ++i) {
        p[0] = i;
        int j0 = 0;
        int minv[kMaxCells + 1];
        bool used[kMaxCells + 1];
        for (int j = 0; j <= k; ++j) {
            minv[j] = kBig;
            used[j] = false;
        }
        do {
            used[j0] = true;
            const int i0 = p[j0];
            int delta = kBig, j1 = 0;
            for (int j = 1; j <= k; ++j) {
                if (used[j]) continue;
                const int cur = cost[i0 - 1][j - 1] - u[i0] - v[j];
                if (cur < minv[j]) {
                    minv[j] = cur;
                    way[j] = j0;
                }
                if (minv[j] < delta) {
                    delta = minv[j];
                    j1 = j;
                }
            }
            for (int j = 0; j <= k; ++j) {
                if (used[j]) {
                    u[p[j]] += delta;
                    v[j] -= delta;
                } else {
                    minv[j] -= delta;
                }
            }
            j0 = j1;
        } while (p[j0] != 0);
        do {
            const int j1 = way[j0];
            p[j0] = p[j1];
            j0 = j1;
        } while (j0 != 0);
    }
    int total = 0;
    for (int j = 1; j <= k; ++j) total += cost[p[j] - 1][j - 1];
    return total;
}

// The cost of bringing every cell holding `code` onto the targets of `code`.
uint8_t codeCost(const Geometry& geo, const State& s, int code) {
    int cost[kMaxCells][kMaxCells];
    int k = 0;
    for (int i = 0; i < geo.n; ++i) {
        if (s.get(i) != code) continue;
        for (int t = 0; t < geo.numTargets[code]; ++t) cost[k][t] = geo.dist[i][geo.targets[code][t]];
        ++k;
    }
    const int total = assignmentCost(k, cost);
    if (total >= kUnreachable) return kCostInf;
    return static_cast<uint8_t>(std::min<int>(total, kCostCap));
}

int boundOf(const std::array<uint8_t, kCodes>& cost) {
    int pieces = 0;
    for (int code = 1; code < kCodes; ++code) {
        if (cost[code] == kCostInf) return -1;
        pieces += cost[code];
    }
    if (cost[0] == kCostInf) return -1;
    return std::max<int>(pieces, cost[0]);
}

struct Node {
    State state;
    uint32_t parent;
    uint32_t g;
    uint8_t from;  // cell the moved piece left
    uint8_t dir;   // direction of the move
    bool closed;
    std::array<uint8_t, kCodes> cost;
};

// Open-addressing set of node indices, keyed by the nodes' states.
class StateTable {
public:
    explicit StateTable(const std::vector<Node>& nodes) : nodes_(nodes) { slots_.assign(1u << 16, 0); }
    // The index of the node with this state, or -1.
    int64_t find(const State& s) const {
        const size_t mask = slots_.size() - 1;
        for (size_t i = hashState(s) & mask;; i = (i + 1) & mask) {
            const uint32_t v = slots_[i];
            if (v == 0) return -1;
            if (nodes_[v - 1].state == s) return v - 1;
        }
    }
    void insert(uint32_t index) {
        if ((count_ + 1) * 2 > slots_.size()) grow();
        place(index);
        ++count_;
    }

private:
    void place(uint32_t index) {
        const size_t mask = slots_.size() - 1;
        size_t i = hashState(nodes_[index].state) & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = index + 1;
    }
    void grow() {
        std::vector<uint32_t> old;
        old.swap(slots_);
        slots_.assign(old.size() * 2, 0);
        for (uint32_t v : old)
            if (v != 0) place(v - 1);
    }
    const std::vector<Node>& nodes_;
    std::vector<uint32_t> slots_;
    size_t count_ = 0;
};

struct SearchOutcome {
    int64_t goal = -1;      // node index of the solved state, or -1
    bool exhausted = false; // every reachable state was seen: no solution exists
    int openBound = 0;      // smallest g + h still open (meaningful for weight 1)
    size_t expanded = 0;
    std::vector<Move> moves;
};

// Best-first search ordered by den * g + num * h, ties broken towards larger g.
// num = den = 1 is A*; den = 0 is greedy. It runs in slices: run(limit) goes on where the
// last call stopped, so slices of any size expand the same states in the same order.
class BestFirst {
public:
    BestFirst(const Geometry& geo, const State& start, const State& goal, int num, int den, size_t budget)
        : geo_(geo), goal_(goal), num_(num), den_(den), budget_(budget), table_(nodes_) {
        Node root{};
        root.state = start;
        root.parent = UINT32_MAX;
        for (int code = 0; code < kCodes; ++code) root.cost[code] = codeCost(geo, start, code);
        const int rootH = boundOf(root.cost);
        if (rootH < 0) {
            out_.exhausted = true;
            finished_ = true;
            return;
        }
        nodes_.reserve(1 << 16);
        nodes_.push_back(root);
        table_.insert(0);
        open_.push({keyOf(0, rootH), 0, 0});
    }

    bool finished() const { return finished_; }
    SearchOutcome& outcome() { return out_; }

    // Expands states until `limit` have been expanded in all (or the search ends).
    // True when the search has ended: solved, exhausted or out of budget.
    bool run(size_t limit) {
        if (finished_) return true;
        while (!open_.empty()) {
            const Entry top = open_.top();
            Node& cur = nodes_[top.index];
            if (cur.closed || cur.g != top.g) {
                open_.pop();
                continue;
            }
            if (out_.expanded >= budget_) {
                out_.openBound = cur.g + boundOf(cur.cost);
                finished_ = true;
                return true;
            }
            if (out_.expanded >= limit) return false;  // the slice is used up
            open_.pop();
            if (cur.state == goal_) {
                out_.goal = top.index;
                break;
            }
            cur.closed = true;
            ++out_.expanded;
            expand(top.index);
        }
        finish();
        return true;
    }

private:
    struct Entry {
        uint32_t key;
        uint32_t g;
        uint32_t index;
        bool operator<(const Entry& o) const {
            if (key != o.key) return key > o.key;
            if (g != o.g) return g < o.g;
            return index > o.index;  // older first: the search is deterministic
        }
    };

    uint32_t keyOf(uint32_t g, int h) const {
        return static_cast<uint32_t>(den_) * g + static_cast<uint32_t>(num_ * h);
    }

    void expand(uint32_t parent) {
        const State state = nodes_[parent].state;
        const uint32_t g = nodes_[parent].g + 1;
        const std::array<uint8_t, kCodes> parentCost = nodes_[parent].cost;
        for (int e = 0; e < geo_.n; ++e) {
            if (state.get(e) != 0) continue;
            for (int d = 0; d < 4; ++d) {
                const int from = geo_.neighbour[e][d];
                if (from < 0) continue;
                const int code = state.get(from);
                if (code == 0) continue;
                State next = state;
                next.set(e, code);
                next.set(from, 0);
                const int64_t seen = table_.find(next);
                if (seen >= 0 && (nodes_[seen].closed || nodes_[seen].g <= g)) continue;
                std::array<uint8_t, kCodes> cost = parentCost;
                cost[code] = codeCost(geo_, next, code);
                cost[0] = codeCost(geo_, next, 0);
                const int h = boundOf(cost);
                if (h < 0) continue;
                uint32_t index;
                if (seen >= 0) {
                    index = static_cast<uint32_t>(seen);
                } else {
                    index = static_cast<uint32_t>(nodes_.size());
                    nodes_.push_back(Node{});
                    nodes_[index].state = next;
                    table_.insert(index);
                }
                Node& child = nodes_[index];
                child.parent = parent;
                child.g = g;
                child.from = static_cast<uint8_t>(from);
                child.dir = static_cast<uint8_t>(opposite(d));
                child.cost = cost;
                open_.push({keyOf(g, h), child.g, index});
            }
        }
    }

    // The open list ran dry (no solution) or the goal was taken: the search's answer.
    void finish() {
        finished_ = true;
        if (out_.goal < 0) {
            out_.exhausted = true;
            return;
        }
        for (uint32_t i = static_cast<uint32_t>(out_.goal); nodes_[i].parent != UINT32_MAX; i = nodes_[i].parent) {
            out_.moves.push_back({geo_.row[nodes_[i].from], geo_.col[nodes_[i].from], nodes_[i].dir});
        }
        std::reverse(out_.moves.begin(), out_.moves.end());
    }

    const Geometry& geo_;
    const State goal_;
    const int num_, den_;
    const size_t budget_;
    std::vector<Node> nodes_;
    StateTable table_;
    std::priority_queue<Entry> open_;
    SearchOutcome out_;
    bool finished_ = false;
};

void stateOf(const Geometry& geo, const Grid& grid, State& s) {
    for (int i = 0; i < geo.n; ++i) s.set(i, grid[geo.row[i]][geo.col[i]]);
}

}  // namespace

std::string validate(const Grid& borders, const Grid& pieces) {
    int pieceCount[kCodes] = {}, targetCount[kCodes] = {};
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            const int b = borders[r][c], p = pieces[r][c];
            const std::string at = " at row " + std::to_string(r) + ", column " + std::to_string(c);
            if ((b == CellCode::NoCell) != (p == CellCode::NoCell)) return "no-cell positions differ" + at;
            if (b == CellCode::NoCell) continue;
            if (b < 0 || b >= kCodes) return "target code " + std::to_string(b) + at;
            if (p < 0 || p >= kCodes) return "piece code " + std::to_string(p) + at;
            ++targetCount[b];
            ++pieceCount[p];
        }
    }
    for (int code = 0; code < kCodes; ++code) {
        if (pieceCount[code] != targetCount[code]) {
            return (code == 0 ? std::string("empty cells") : "colour " + std::to_string(code)) + ": " +
                   std::to_string(pieceCount[code]) + " among the pieces, " +
                   std::to_string(targetCount[code]) + " among the targets";
        }
    }
    return {};
}

int estimate(const Grid& borders, const Grid& pieces) {
    const Geometry geo(borders);
    State s;
    stateOf(geo, pieces, s);
    std::array<uint8_t, kCodes> cost;
    for (int code = 0; code < kCodes; ++code) cost[code] = codeCost(geo, s, code);
    return boundOf(cost);
}

// What the exact search keeps between slices: the board's geometry, the search under way
// and the result so far. Phase 0 is the A* search; phases 1 to 3 are the weighted searches
// for an upper bound, run only when A* stops at its budget.
struct Search::Impl {
    // Upper bounds from weighted searches: lighter weights give shorter solutions.
    static constexpr int kWeights[][2] = {{3, 1}, {2, 1}, {3, 2}};

    Impl(const Grid& borders, const Grid& pieces, const Options& options) : geo(borders), options(options) {
        stateOf(geo, pieces, start);
        stateOf(geo, borders, goal);
        current = std::make_unique<BestFirst>(geo, start, goal, 1, 1, options.maxExpansions);
    }

    // The current search has ended: take its answer, and start the next one if any.
    void next() {
        SearchOutcome& found = current->outcome();
        if (phase == 0) {
            result.expanded = found.expanded;
            if (found.goal >= 0) {
                result.status = Status::Optimal;
                result.moves = std::move(found.moves);
                result.lowerBound = static_cast<int>(result.moves.size());
                return finish();
            }
            if (found.exhausted) {
                result.status = Status::Unsolvable;
                return finish();
            }
            result.lowerBound = found.openBound;
        } else {
            result.expanded += found.expanded;
            if (found.goal >= 0 && (result.moves.empty() || found.moves.size() < result.moves.size())) {
                result.moves = std::move(found.moves);
            }
        }
        if (phase == std::size(kWeights)) {
            if (result.moves.empty()) {
                result.status = Status::Unknown;
            } else if (static_cast<int>(result.moves.size()) <= result.lowerBound) {
                result.status = Status::Optimal;
                result.lowerBound = static_cast<int>(result.moves.size());
            } else {
                result.status = Status::BestKnown;
            }
            return finish();
        }
        const auto& w = kWeights[phase++];
        current = std::make_unique<BestFirst>(geo, start, goal, w[0], w[1], options.maxWeightedExpansions);
    }

    void finish() {
        current.reset();
        done = true;
    }

    const Geometry geo;
    const Options options;
    State start, goal;
    std::unique_ptr<BestFirst> current;
    size_t phase = 0;
    bool done = false;
    Result result;
};

Search::Search(const Grid& borders, const Grid& pieces, const Options& options) {
    std::string error = validate(borders, pieces);
    if (!error.empty()) {
        invalid_.status = Status::Invalid;
        invalid_.error = std::move(error);
        return;
    }
    impl_ = std::make_unique<Impl>(borders, pieces, options);
}

Search::~Search() = default;
Search::Search(Search&&) noexcept = default;
Search& Search::operator=(Search&&) noexcept = default;

bool Search::advance(size_t expansions) {
    if (done()) return true;
    size_t left = expansions;
    while (!impl_->done) {
        BestFirst& search = *impl_->current;
        const size_t before = search.outcome().expanded;
        const bool ended = search.run(left > SIZE_MAX - before ? SIZE_MAX : before + left);
        left -= search.outcome().expanded - before;
        if (!ended) return false;
        impl_->next();
    }
    return true;
}

bool Search::done() const { return !impl_ || impl_->done; }

size_t Search::expanded() const {
    if (!impl_) return 0;
    if (impl_->done) return impl_->result.expanded;
    const size_t current = impl_->current->outcome().expanded;
    return impl_->phase == 0 ? current : impl_->result.expanded + current;
}

const Result& Search::result() const { return impl_ ? impl_->result : invalid_; }

Result solve(const Grid& borders, const Grid& pieces, const Options& options) {
    Search search(borders, pieces, options);
    while (!search.advance(SIZE_MAX)) {
    }
    return search.result();
}

Result findAnySolution(const Grid& borders, const Grid& pieces, size_t maxExpansions) {
    Result result;
    result.error = validate(borders, pieces);
    if (!result.error.empty()) {
        result.status = Status::Invalid;
        return result;
    }
    const Geometry geo(borders);
    State start, goal;
    stateOf(geo, pieces, start);
    stateOf(geo, borders, goal);
    BestFirst search(geo, start, goal, 1, 0, maxExpansions);
    search.run(SIZE_MAX);
    SearchOutcome& any = search.outcome();
    result.expanded = any.expanded;
    if (any.goal >= 0) {
        result.status = Status::BestKnown;
        result.moves = std::move(any.moves);
        result.lowerBound = std::max(0, estimate(borders, pieces));
    } else {
        result.status = any.exhausted ? Status::Unsolvable : Status::Unknown;
    }
    return result;
}

bool solvableByShape(const Grid& borders, const Grid& pieces) {
    if (!validate(borders, pieces).empty()) return false;
    const Geometry geo(borders);
    if (geo.n < 3) return false;
    int perColour[kCodes] = {};
    for (int i = 0; i < geo.n; ++i) ++perColour[pieces[geo.row[i]][geo.col[i]]];
    if (perColour[0] == 0) return false;
    if (std::none_of(perColour + 1, perColour + kCodes, [](int k) { return k >= 2; })) return false;

    // Connected, no cut cell (Tarjan's low-link), and some cell with three neighbours.
    int order[kMaxCells], low[kMaxCells], parent[kMaxCells];
    std::fill(order, order + geo.n, -1);
    int counter = 0;
    bool cutCell = false;
    bool branching = false;
    // Iterative depth-first search from cell 0.
    int stack[kMaxCells], next[kMaxCells];
    int top = 0;
    stack[top++] = 0;
    order[0] = low[0] = counter++;
    parent[0] = -1;
    next[0] = 0;
    int rootChildren = 0;
    while (top > 0) {
        const int u = stack[top - 1];
        if (next[u] < 4) {
            const int v = geo.neighbour[u][next[u]++];
            if (v < 0) continue;
            if (order[v] < 0) {
                order[v] = low[v] = counter++;
                parent[v] = u;
                next[v] = 0;
                if (u == 0) ++rootChildren;
                stack[top++] = v;
            } else if (v != parent[u]) {
                low[u] = std::min(low[u], order[v]);
            }
            continue;
        }
        --top;
        int degree = 0;
        for (int d = 0; d < 4; ++d) degree += geo.neighbour[u][d] >= 0;
        branching = branching || degree >= 3;
        const int p = parent[u];
        if (p >= 0) {
            low[p] = std::min(low[p], low[u]);
            if (p != 0 && low[u] >= order[p]) cutCell = true;
        }
    }
    if (counter != geo.n) return false;  // more than one region
    if (rootChildren > 1) cutCell = true;
    return !cutCell && branching;
}

const char* statusName(Status status) {
    switch (status) {
        case Status::Optimal: return "optimal";
        case Status::BestKnown: return "best known";
        case Status::Unsolvable: return "unsolvable";
        case Status::Unknown: return "unknown";
        case Status::Invalid: return "invalid";
    }
    return "?";
}

}  // namespace solver
