# The two entry points of the project:
#   make test   configure, build and run every test
#   make demo   build zorbi-class and run a whole class on the shipped samples
BUILD_DIR ?= build
ZORBI_WERROR ?= OFF
ZORBI_SANITIZE ?= OFF
JOBS ?= $(shell nproc)

.PHONY: all build test demo clean

all: build

$(BUILD_DIR)/CMakeCache.txt:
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

clean:
	rm -rf $(BUILD_DIR)
