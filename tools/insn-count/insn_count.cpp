// A qemu TCG plugin that counts the guest instructions a program executes
// under qemu user-mode emulation (qemu-arm and friends, plugin API 1 as in
// qemu 7.2). It prints the total when the program ends and, for each symbol
// named with mark=, the running count every time that function is entered,
// so that a script can take the instructions between two marks (one frame of
// the show, the start-up before the first frame).
//
//   qemu-arm -plugin ./libinsn_count.so,out=FILE,mark=walk_timeline,mark=fnv1a_words PROGRAM...
//
// Lines of FILE: "<symbol> <count>" at each entry of a marked function, then
// "total <count>". Counts are taken per translation block, so a mark's count
// includes the whole block that starts the function: a constant offset, which
// cancels in differences between marks.
// Built by scripts/perf-counts, not by the main build.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The part of qemu's plugin API used here, written out because the header is
// not packaged (qemu 7.2, include/qemu/qemu-plugin.h, API version 1).
extern "C" {
typedef std::uint64_t qemu_plugin_id_t;
struct qemu_info_t;
struct qemu_plugin_tb;
struct qemu_plugin_insn;
enum qemu_plugin_cb_flags { QEMU_PLUGIN_CB_NO_REGS, QEMU_PLUGIN_CB_R_REGS, QEMU_PLUGIN_CB_RW_REGS };
enum qemu_plugin_op { QEMU_PLUGIN_INLINE_ADD_U64 };
typedef void (*qemu_plugin_vcpu_tb_trans_cb_t)(qemu_plugin_id_t id, qemu_plugin_tb* tb);
typedef void (*qemu_plugin_vcpu_udata_cb_t)(unsigned int vcpu_index, void* userdata);
typedef void (*qemu_plugin_udata_cb_t)(qemu_plugin_id_t id, void* userdata);

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_tb_trans_cb_t cb);
void qemu_plugin_register_vcpu_tb_exec_cb(qemu_plugin_tb* tb, qemu_plugin_vcpu_udata_cb_t cb,
                                          qemu_plugin_cb_flags flags, void* userdata);
void qemu_plugin_register_vcpu_tb_exec_inline(qemu_plugin_tb* tb, qemu_plugin_op op, void* ptr,
                                              std::uint64_t imm);
std::size_t qemu_plugin_tb_n_insns(const qemu_plugin_tb* tb);
std::uint64_t qemu_plugin_tb_vaddr(const qemu_plugin_tb* tb);
qemu_plugin_insn* qemu_plugin_tb_get_insn(const qemu_plugin_tb* tb, std::size_t idx);
const char* qemu_plugin_insn_symbol(const qemu_plugin_insn* insn);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, qemu_plugin_udata_cb_t cb, void* userdata);

__attribute__((visibility("default"))) extern const int qemu_plugin_version;
__attribute__((visibility("default"))) int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t* info,
                                                               int argc, char** argv);
}

const int qemu_plugin_version = 1;

namespace {

struct Mark {
    std::string name;     // as given: a C name or the plain name of a C++ function
    std::string mangled;  // the prefix of its mangled form, "_Z<length><name>"
    std::uint64_t entry = 0;  // address of the first block translated in it: the entry
    bool found = false;
};

// The guest program runs on one thread (the recorder), so plain counters do.
std::uint64_t executed = 0;
std::vector<Mark> marks;
std::FILE* out = nullptr;

bool names(const Mark& m, const char* symbol) {
    if (!symbol) return false;
    return m.name == symbol || std::strncmp(symbol, m.mangled.c_str(), m.mangled.size()) == 0;
}

void on_mark(unsigned int, void* userdata) {
    const Mark& m = *static_cast<const Mark*>(userdata);
    std::fprintf(out, "%s %llu\n", m.name.c_str(), static_cast<unsigned long long>(executed));
}

void on_translate(qemu_plugin_id_t, qemu_plugin_tb* tb) {
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &executed, qemu_plugin_tb_n_insns(tb));
    if (marks.empty() || qemu_plugin_tb_n_insns(tb) == 0) return;
    const std::uint64_t at = qemu_plugin_tb_vaddr(tb);
    const char* symbol = qemu_plugin_insn_symbol(qemu_plugin_tb_get_insn(tb, 0));
    for (Mark& m : marks) {
        // A function is first reached through its entry, so the first block
        // translated inside it starts there; later blocks that start at the
        // same address (retranslations) are entries too.
        if (!m.found && names(m, symbol)) {
            m.found = true;
            m.entry = at;
        }
        if (m.found && m.entry == at) qemu_plugin_register_vcpu_tb_exec_cb(tb, on_mark, QEMU_PLUGIN_CB_NO_REGS, &m);
    }
}

void on_exit(qemu_plugin_id_t, void*) {
    std::fprintf(out, "total %llu\n", static_cast<unsigned long long>(executed));
    std::fflush(out);
}

}  // namespace

int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t*, int argc, char** argv) {
    const char* path = nullptr;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "out=", 4) == 0) {
            path = argv[i] + 4;
        } else if (std::strncmp(argv[i], "mark=", 5) == 0) {
            Mark m;
            m.name = argv[i] + 5;
            m.mangled = "_Z" + std::to_string(m.name.size()) + m.name;
            marks.push_back(m);
        } else {
            std::fprintf(stderr, "insn_count: unknown argument '%s' (out=FILE, mark=SYMBOL)\n", argv[i]);
            return -1;
        }
    }
    out = path ? std::fopen(path, "w") : stderr;
    if (!out) {
        std::fprintf(stderr, "insn_count: cannot write %s\n", path);
        return -1;
    }
    // The vector no longer grows: the marks' addresses stay valid as user data.
    qemu_plugin_register_vcpu_tb_trans_cb(id, on_translate);
    qemu_plugin_register_atexit_cb(id, on_exit, nullptr);
    return 0;
}
