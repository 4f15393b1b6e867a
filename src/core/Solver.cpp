// The A* search for a board's shortest solution, with its lower bound (each colour's
// pieces matched to their targets) and the quick test that a board's shape can be solved.
#include "core/Solver.h"

#include <algorithm>
#include <array>
#include <cstring>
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
// num = den = 1 is A*; den = 0 is greedy.
SearchOutcome search(const Geometry& geo, const State& start, const State& goal, int num, int den,
                     size_t budget) {
    SearchOutcome out;
    std::vector<Node> nodes;
    nodes.reserve(1 << 16);
    StateTable table(nodes);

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
    std::priority_queue<Entry> open;

    Node root{};
    root.state = start;
    root.parent = UINT32_MAX;
    for (int code = 0; code < kCodes; ++code) root.cost[code] = codeCost(geo, start, code);
    const int rootH = boundOf(root.cost);
    if (rootH < 0) {
        out.exhausted = true;
        return out;
    }
    nodes.push_back(root);
    table.insert(0);
    auto keyOf = [&](uint32_t g, int h) { return static_cast<uint32_t>(den) * g + static_cast<uint32_t>(num * h); };
    open.push({keyOf(0, rootH), 0, 0});

    while (!open.empty()) {
        const Entry top = open.top();
        Node& cur = nodes[top.index];
        if (cur.closed || cur.g != top.g) {
            open.pop();
            continue;
        }
        if (out.expanded >= budget) {
            out.openBound = cur.g + boundOf(cur.cost);
            return out;
        }
        open.pop();
        if (cur.state == goal) {
            out.goal = top.index;
            break;
        }
        cur.closed = true;
        ++out.expanded;
        const State state = cur.state;
        const uint32_t g = cur.g + 1;
        const std::array<uint8_t, kCodes> parentCost = cur.cost;
        for (int e = 0; e < geo.n; ++e) {
            if (state.get(e) != 0) continue;
            for (int d = 0; d < 4; ++d) {
                const int from = geo.neighbour[e][d];
                if (from < 0) continue;
                const int code = state.get(from);
                if (code == 0) continue;
                State next = state;
                next.set(e, code);
                next.set(from, 0);
                const int64_t seen = table.find(next);
                if (seen >= 0 && (nodes[seen].closed || nodes[seen].g <= g)) continue;
                std::array<uint8_t, kCodes> cost = parentCost;
                cost[code] = codeCost(geo, next, code);
                cost[0] = codeCost(geo, next, 0);
                const int h = boundOf(cost);
                if (h < 0) continue;
                uint32_t index;
                if (seen >= 0) {
                    index = static_cast<uint32_t>(seen);
                } else {
                    index = static_cast<uint32_t>(nodes.size());
                    nodes.push_back(Node{});
                    nodes[index].state = next;
                    table.insert(index);
                }
                Node& child = nodes[index];
                child.parent = top.index;
                child.g = static_cast<uint32_t>(g);
                child.from = static_cast<uint8_t>(from);
                child.dir = static_cast<uint8_t>(opposite(d));
                child.cost = cost;
                open.push({keyOf(g, h), child.g, index});
            }
        }
    }
    if (out.goal < 0) {
        out.exhausted = true;
        return out;
    }
    for (uint32_t i = static_cast<uint32_t>(out.goal); nodes[i].parent != UINT32_MAX; i = nodes[i].parent) {
        out.moves.push_back({geo.row[nodes[i].from], geo.col[nodes[i].from], nodes[i].dir});
    }
    std::reverse(out.moves.begin(), out.moves.end());
    return out;
}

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

namespace {

Result run(const Grid& borders, const Grid& pieces, bool exact, const Options& options, size_t anyBudget) {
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

    if (!exact) {
        SearchOutcome any = search(geo, start, goal, 1, 0, anyBudget);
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

    SearchOutcome best = search(geo, start, goal, 1, 1, options.maxExpansions);
    result.expanded = best.expanded;
    if (best.goal >= 0) {
        result.status = Status::Optimal;
        result.moves = std::move(best.moves);
        result.lowerBound = static_cast<int>(result.moves.size());
        return result;
    }
    if (best.exhausted) {
        result.status = Status::Unsolvable;
        return result;
    }
    result.lowerBound = best.openBound;
    // Upper bounds from weighted searches: lighter weights give shorter solutions.
    static constexpr int kWeights[][2] = {{3, 1}, {2, 1}, {3, 2}};
    for (const auto& w : kWeights) {
        SearchOutcome found = search(geo, start, goal, w[0], w[1], options.maxWeightedExpansions);
        result.expanded += found.expanded;
        if (found.goal >= 0 && (result.moves.empty() || found.moves.size() < result.moves.size())) {
            result.moves = std::move(found.moves);
        }
    }
    if (result.moves.empty()) {
        result.status = Status::Unknown;
    } else if (static_cast<int>(result.moves.size()) <= result.lowerBound) {
        result.status = Status::Optimal;
        result.lowerBound = static_cast<int>(result.moves.size());
    } else {
        result.status = Status::BestKnown;
    }
    return result;
}

}  // namespace

Result solve(const Grid& borders, const Grid& pieces, const Options& options) {
    return run(borders, pieces, true, options, 0);
}

Result findAnySolution(const Grid& borders, const Grid& pieces, size_t maxExpansions) {
    return run(borders, pieces, false, {}, maxExpansions);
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
