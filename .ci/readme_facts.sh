# Sourced by the CI scripts, from the top of the checkout: facts read from the README and the
# project's CMakeLists.txt, so that each is parsed in one place.

# readme_sum N: the SHA-256 the README's checksum table gives for N.
readme_sum() { sed -n "s/^| $1 | [0-9]* | \`\\([0-9a-f]*\\)\` |\$/\\1/p" README.md; }

# readme_bytes N: the size in bytes it gives for N.
readme_bytes() { sed -n "s/^| $1 | \\([0-9]*\\) | \`[0-9a-f]*\` |\$/\\1/p" README.md; }

# project_version: the project's version.
project_version() { sed -n 's/^project(vornel VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt; }
