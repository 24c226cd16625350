# The two entry points of the project:
#   make test   configure, build and run every test
#   make demo   build zorbi-class and run a whole class on the shipped samples
# and the release files:
#   make dist   packages and archives for every platform into dist/ (MAINTAINER="Name <address>")
BUILD_DIR ?= build
ZORBI_WERROR ?= OFF
ZORBI_SANITIZE ?= OFF
JOBS ?= $(shell nproc)

.PHONY: all build test demo dist clean

all: build

$(BUILD_DIR)/CMakeCache.txt:
	bash scripts/packages.sh
	cmake -S . -B $(BUILD_DIR) -G Ninja -DZORBI_WERROR=$(ZORBI_WERROR) -DZORBI_SANITIZE=$(ZORBI_SANITIZE)

build: $(BUILD_DIR)/CMakeCache.txt
	cmake -S . -B $(BUILD_DIR) -DZORBI_WERROR=$(ZORBI_WERROR) -DZORBI_SANITIZE=$(ZORBI_SANITIZE)
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The demo builds only the program it runs.
demo: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS) --target zorbi-class
	BUILD_DIR=$(BUILD_DIR) bash scripts/demo.sh

# MAINTAINER and DIST_PLATFORMS reach the script through the environment,
# never through the shell line.
dist: export MAINTAINER := $(MAINTAINER)
dist: export DIST_PLATFORMS := $(DIST_PLATFORMS)
dist:
	JOBS=$(JOBS) ZORBI_WERROR=$(ZORBI_WERROR) bash scripts/dist.sh

clean:
	rm -rf $(BUILD_DIR)
