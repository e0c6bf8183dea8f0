#!/usr/bin/env python3
"""Refuses using-directives at namespace scope in C++ sources.

Unity batches join several sources into one translation unit, so a `using namespace` at file or
namespace scope (an anonymous namespace's too: those of one translation unit are one namespace)
reaches every source after it in the batch: names there can then resolve otherwise than they do
alone, and GCC and clang disagree about some of those cases. Directives inside a function body stay
local and are allowed.

Usage: check-unity-safe.py [folder ...]   (default: src tests bench, below the repository's root)
       check-unity-safe.py --self-test     (runs the checker on planted and allowed directives)
Prints each offending line as path:line: text and exits with 1 when there is one, or when the
braces of a file with a directive do not balance (then its scopes cannot be told apart).
"""
import pathlib
import re
import sys
import tempfile

SUFFIXES = {".cpp", ".cc", ".cxx", ".h", ".hh", ".hpp", ".inl", ".ipp", ".tpp"}
DIRECTIVE = r"\busing\s+namespace\s+(?:::\s*)?[A-Za-z_]\w*(?:\s*::\s*[A-Za-z_]\w*)*\s*;"
# The text between the last `;`, `{` or `}` and an opening brace that makes the brace a namespace's
# (named, nested, inline or anonymous) or an extern "C" block's.
NAMESPACE_OPENER = re.compile(
    r"(?<!\w)namespace(?:\s+(?:inline\s+)?[A-Za-z_]\w*(?:\s*::\s*(?:inline\s+)?[A-Za-z_]\w*)*)?\s*$")
EXTERN_OPENER = re.compile(r"(?<!\w)extern\s*\"\s*\"\s*$")
# Comments, string and character literals (with their prefixes, raw ones too), in the order the
# compiler reads them; a quote after a letter or digit is a digit separator.
LEXEMES = re.compile(
    r"//[^\n]*"
    r"|/\*.*?(?:\*/|\Z)"
    r"|(?<!\w)(?:u8|u|U|L)?R\"(?P<delimiter>[^()\\\s\"]{0,16})\(.*?(?:\)(?P=delimiter)\"|\Z)"
    r"|(?:(?<!\w)(?:u8|u|U|L))?\"(?:\\.|[^\"\\\n])*\"?"
    r"|(?:(?<!\w)(?:u8|u|U|L)|(?<!\w))'(?:\\.|[^'\\\n])*'?",
    re.S)
PREPROCESSOR_LINE = re.compile(r"(?m)^[ \t]*#(?:[^\n]*\\\n)*[^\n]*")


def blank(text):
    """The text with every character but line breaks replaced by a space."""
    return re.sub(r"[^\n]", " ", text)


def code_only(text):
    """The text with comments, the contents of literals and preprocessor lines blanked, line breaks
    kept (a literal keeps its quotes)."""
    def replace(m):
        lexeme = m.group(0)
        if lexeme.startswith(("//", "/*")):
            return blank(lexeme)
        opening = min(i for i in (lexeme.find('"'), lexeme.find("'")) if i >= 0)
        kept = blank(lexeme)
        kept = kept[:opening] + lexeme[opening] + kept[opening + 1:]
        return kept[:-1] + lexeme[-1] if len(lexeme) > opening + 1 and lexeme[-1] in "\"'" else kept

    code = LEXEMES.sub(replace, text)
    return PREPROCESSOR_LINE.sub(lambda m: blank(m.group(0)), code)


def offending_lines(text):
    """The line numbers of the using-directives at namespace scope, or None when the braces do not
    balance."""
    if not re.search(r"\busing\s+namespace\b", text):
        return []
    code = code_only(text)
    scopes = []  # True for a namespace's (or extern "C" block's) brace
    found = []
    last = 0
    for m in re.finditer(r"[{}]|" + DIRECTIVE, code):
        token = m.group(0)
        if token == "{":
            head = re.split(r"[;{}]", code[last:m.start()])[-1]
            scopes.append(bool(NAMESPACE_OPENER.search(head) or EXTERN_OPENER.search(head)))
        elif token == "}":
            if not scopes:
                return None
            scopes.pop()
        elif all(scopes):
            found.append(code.count("\n", 0, m.start()) + 1)
        last = m.end()
    return None if scopes else found


def problems_in(folders, root):
    problems = []
    for folder in folders:
        for path in sorted(folder.rglob("*")):
            if path.suffix not in SUFFIXES or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            shown = path.relative_to(root) if path.is_relative_to(root) else path
            numbers = offending_lines(text)
            if numbers is None:
                problems.append(f"{shown}: braces do not balance, the file cannot be checked")
                continue
            lines = text.splitlines()
            problems += [f"{shown}:{n}: {lines[n - 1].strip()}" for n in numbers]
    return problems


# Sources with the line numbers the checker must report in them.
SELF_TEST_CASES = [
    ("file_scope.cpp", "#include <a>\nusing namespace tarn;\nint f();\n", [2]),
    ("anonymous.cpp", "namespace tarn::test { namespace {\nusing namespace slicer;\n} }\n", [2]),
    ("inline_and_nested.h", "inline namespace v1 { namespace a::inline b {\n  using  namespace ::x :: y ;\n} }\n", [2]),
    ("linkage.cpp", "extern \"C\" {\nusing namespace c;\n}\nextern \"C++\" { using namespace d; }\n", [2, 4]),
    ("after_class.cpp", "struct S { void f() { using namespace a; } };\nusing namespace b;\n", [2]),
    ("function_local.cpp",
     "namespace tarn {\nvoid f()\n{\n  using namespace slicer;\n  if (x) { using namespace _3d; }\n}\n"
     "auto g = [] { using namespace std::chrono; };\nstruct T { int h() { using namespace q; return 0; } };\n}\n",
     []),
    ("not_code.cpp",
     "// using namespace a;\n/* using namespace b;\n*/ const char* s = \"{ using namespace c; }\";\n"
     "auto r = R\"x(}\nusing namespace d; {)x\";\nint n = 1'000'000; char c = '{';\n"
     "#define USING using namespace e; {\nusing namespacex = int;\nint operator\"\"_k(unsigned long long);\n"
     "const char* t = u8\"{\"; char d = u8'{'; auto w = LR\"(})\";\n", []),
    ("unbalanced.cpp", "namespace a {\n#if X\nnamespace b {\n#endif\nusing namespace c;\n}\n", None),
]


def self_test():
    failures = []
    for name, text, expected in SELF_TEST_CASES:
        got = offending_lines(text)
        if got != expected:
            failures.append(f"{name}: expected {expected}, found {got}")
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        (root / "nested").mkdir()
        (root / "nested" / "planted.cpp").write_text("namespace {\nusing namespace slicer;\n}\n")
        (root / "allowed.cpp").write_text("void f() { using namespace slicer; }\n")
        (root / "notes.txt").write_text("using namespace slicer;\n")
        got = problems_in([root], root)
        expected = ["nested/planted.cpp:2: using namespace slicer;"]
        if got != expected:
            failures.append(f"folder: expected {expected}, found {got}")
        (root / "nested" / "planted.cpp").unlink()
        if problems_in([root], root):
            failures.append("folder without a planted directive: reported one")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


def main(argv):
    if argv == ["--self-test"]:
        return self_test()
    root = pathlib.Path(__file__).resolve().parent.parent
    folders = [pathlib.Path(a) for a in argv] or [root / "src", root / "tests", root / "bench"]
    problems = problems_in(folders, root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} problem(s): qualify the names, or move the directive into the function "
              "that needs it (a using-directive at namespace scope reaches the other sources of its "
              "unity batch).", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
