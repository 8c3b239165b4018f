# The two set-up commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build run smoke test bench fuzz clean

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/shell/vorlen

# Starts everything without a display in a temporary data folder, closes down and exits.
smoke: build
	@d=$$(mktemp -d) && VORLEN_DATA=$$d QT_QPA_PLATFORM=offscreen VORLEN_USER=admin VORLEN_PASSWORD=smoke123 \
	  $(BUILD)/shell/vorlen --smoke; rc=$$?; rm -rf $$d; exit $$rc

# The build has run scripts/check-layering and scripts/check-money (targets check_layering, check_money).
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

# Offscreen unless told otherwise; bench_startup also times the start on a screen of its own.
bench: build
	@bash scripts/install-deps bench
	@# Every benchmark runs to the end; the ones over their goal (or failed) are named last.
	@falhas=""; for b in $(BUILD)/bench/bench_*; do [ -f $$b ] && [ -x $$b ] || continue; echo "== $$(basename $$b)"; \
	  QT_QPA_PLATFORM=$${QT_QPA_PLATFORM:-offscreen} $$b || falhas="$$falhas $$(basename $$b)"; done; \
	  if [ -n "$$falhas" ]; then echo "== over goal or failed:$$falhas"; exit 1; fi; echo "== every benchmark within its goal"

# The fuzz targets, built with clang in their own folder, each run for FUZZ_SECONDS.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz:
	@bash scripts/install-deps fuzz
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DVORLEN_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_filtro fuzz_fragmento fuzz_nfe_xml fuzz_segredo
	@for f in fuzz_filtro fuzz_fragmento fuzz_nfe_xml fuzz_segredo; do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$f; echo "== $$f"; \
	  $(FUZZ_BUILD)/fuzz/$$f -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
	    -artifact_prefix=$(FUZZ_BUILD)/$$f- $(FUZZ_BUILD)/corpus/$$f $$(ls -d fuzz/corpus/$$f 2>/dev/null) || exit 1; \
	done

clean:
	rm -rf $(BUILD)
