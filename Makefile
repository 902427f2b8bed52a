# Two entry points for a fresh Debian 12 machine: `make run` and `make test`.
JOBS        ?= $(shell nproc)
BUILD       ?= build
TEST_BUILD  ?= build-test

.PHONY: all deps build run test bench demo clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/src/reelkeeper

# Tests run in their own build with AddressSanitizer and UndefinedBehaviorSanitizer.
$(TEST_BUILD)/CMakeCache.txt:
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DREELKEEPER_SANITIZE=ON

test: deps $(TEST_BUILD)/CMakeCache.txt
	cmake --build $(TEST_BUILD) -j$(JOBS)
	cd $(TEST_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

bench: build
	cmake --build $(BUILD) -j$(JOBS) --target reelkeeper_bench
	$(BUILD)/bench/reelkeeper_bench

# The local movie site with sample movies, sample video files and the program pointed at them.
demo: build
	scripts/demo.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(TEST_BUILD)
