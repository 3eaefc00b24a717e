// SPDX-License-Identifier: Apache-2.0
#include "report/json_entries.h"

#include <string>
#include <vector>

namespace ostrel {

namespace {

using nlohmann::json;

// The SAX events of the document. Values are built only inside "context" and inside
// one element of "benchmarks"; everything else only counts its depth.
class EntryReader : public nlohmann::json_sax<json> {
  public:
    // Filters a JSON document as the parser reports its events, building only the context and one
    // benchmark entry at a time. Each value that starts is placed by its parent container and the
    // latest key; levels_ holds the place of every open container, built_ the open containers of
    // the value under construction. A finished context goes to the outline, a finished entry
    // straight to the callback, and the rest is dropped. Crossing a limit or a syntax error ends
    // the run with an exception. The limits and the callback are held by reference and must
    // outlive the reader.
    EntryReader(const JsonEntriesLimits& limits,
                const std::function<void(size_t, const json&)>& entry)
        : limits_(limits), entry_(entry) {}

    JsonOutline outline;

    bool null() override { return Value(nullptr); }
    bool boolean(bool value) override { return Value(value); }
    bool number_integer(number_integer_t value) override { return Value(value); }
    bool number_unsigned(number_unsigned_t value) override { return Value(value); }
    bool number_float(number_float_t value, const string_t&) override { return Value(value); }
    bool string(string_t& value) override {
        // The length is checked for dropped texts too, and before the move, which may leave value
        // empty.
        Bounded(value);
        return Value(std::move(value));
    }
    bool binary(binary_t& value) override { return Value(json::binary(std::move(value))); }

    bool start_object(std::size_t) override { return Open(json::object(), false); }
    bool start_array(std::size_t) override { return Open(json::array(), true); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t& name) override {
        Bounded(name);
        // One key is enough: a value follows its key at once, and Open has already attached a
        // nested container before the keys inside it overwrite this one.
        key_ = std::move(name);
        return true;
    }

    bool parse_error(std::size_t byte, const std::string&,
                     const nlohmann::detail::exception& error) override {
        // Leaves by exception rather than by returning false, so ReadJsonEntries needs no look at
        // the result of sax_parse.
        throw JsonSyntaxError(byte, error.what());
    }

  private:
    // Context and Entry stand for the value itself and everything nested in it; Benchmarks is only
    // the container around the entries.
    enum class Place { Root, Context, Benchmarks, Entry, Elsewhere };

    struct Level {
        Place place;
        bool array;
    };

    // Where a value that starts now belongs.
    Place PlaceOfNext() const {
        if (levels_.empty()) return Place::Root;
        const Level& parent = levels_.back();
        switch (parent.place) {
            case Place::Root:
                if (key_ == "context") return Place::Context;
                if (key_ == "benchmarks") return Place::Benchmarks;
                return Place::Elsewhere;
            case Place::Benchmarks:
                // If "benchmarks" is an object instead of an array, its members are no entries and
                // are dropped.
                return parent.array ? Place::Entry : Place::Elsewhere;
            case Place::Context:
            case Place::Entry:
                return parent.place;  // inside a value being built
            case Place::Elsewhere:
                break;
        }
        return Place::Elsewhere;
    }

    bool Building(Place place) const { return place == Place::Context || place == Place::Entry; }

    // Puts a finished value where it belongs.
    void Store(json value, Place place) {
        // An empty built_ means the value is complete: either a plain value or a container that
        // Close has just taken off. A second "context" replaces the first.
        if (place == Place::Context && built_.empty()) {
            outline.context = std::move(value);
        } else if (place == Place::Entry && built_.empty()) {
            // Plain values in the array take an index too. The value passed lives only for the
            // call, so the callback must copy what it wants to keep.
            entry_(index_++, value);
        } else if (Building(place)) {
            // Still inside a larger value: an array takes the value at its end, an object under
            // the latest key, where a repeated key overwrites the earlier value.
            json& parent = *built_.back();
            if (parent.is_array())
                parent.push_back(std::move(value));
            else
                parent[key_] = std::move(value);
        }
    }

    void Bounded(const string_t& text) const {
        if (text.size() > limits_.maxTextBytes)
            throw JsonRefused("a text longer than " + std::to_string(limits_.maxTextBytes >> 10) +
                              " KiB");
    }

    void Kept(Place place) {
        if (!Building(place)) return;
        // Nothing under construction means a new context or entry starts, so the count starts
        // again. Containers count like plain values: {"a":[1,2]} makes 4.
        if (built_.empty()) kept_ = 0;
        if (++kept_ > limits_.maxValuesKept)
            throw JsonRefused(std::string(place == Place::Context ? "the context" : "an entry") +
                              " of more than " + std::to_string(limits_.maxValuesKept) + " values");
    }

    bool Value(json value) {
        const Place place = PlaceOfNext();
        Kept(place);
        Store(std::move(value), place);
        return true;
    }

    bool Open(json value, bool array) {
        // Dropped containers count as well, so the limit bounds levels_ for the whole document.
        // With the default of 32, the 33rd nested container is refused.
        if (static_cast<int>(levels_.size()) >= limits_.maxDepth)
            throw JsonRefused("nested deeper than " + std::to_string(limits_.maxDepth) + " levels");
        const Place place = PlaceOfNext();
        Kept(place);
        if (place == Place::Root) outline.isObject = !array;
        // Should the key come twice with containers, the later one decides.
        if (place == Place::Benchmarks) outline.hasBenchmarks = array;
        // The elements of a root array have no keys of their own. Kept as Root, they would be
        // matched against an old key: in [{"context":1},2] the 2 would be taken for the context.
        if (place == Place::Root && array) {
            levels_.push_back({Place::Elsewhere, array});
            return true;
        }
        if (Building(place)) {
            if (built_.empty()) {
                root_ = std::move(value);
                built_.push_back(&root_);
            } else {
                // The pointers in built_ stay valid because only the innermost open container
                // grows; a parent gets its next element after this child has been closed and taken
                // off.
                json& parent = *built_.back();
                json* child = parent.is_array() ? &parent.emplace_back(std::move(value))
                                                : &(parent[key_] = std::move(value));
                built_.push_back(child);
            }
        }
        levels_.push_back({place, array});
        return true;
    }

    bool Close() {
        // The place is read before its level goes away.
        const Place place = levels_.back().place;
        levels_.pop_back();
        if (!Building(place)) return true;
        built_.pop_back();
        // The outermost container is off built_ by now, which is how Store knows the value is
        // complete and delivers it. root_ is assigned anew when the next one opens.
        if (built_.empty()) Store(std::move(root_), place);
        return true;
    }

    const JsonEntriesLimits& limits_;
    const std::function<void(size_t, const json&)>& entry_;
    std::vector<Level> levels_;
    std::vector<json*> built_;  // the value being built and its open containers
    json root_;
    std::string key_;
    size_t index_ = 0;
    size_t kept_ = 0;  // values of the value being built
};

}  // namespace

JsonOutline ReadJsonEntries(std::istream& input, const JsonEntriesLimits& limits,
                            const std::function<void(size_t index, const json&)>& entry) {
    EntryReader reader(limits, entry);
    // Entries reach the callback while the parse is still running, so when an exception comes out
    // of here, earlier entries have already been delivered.
    json::sax_parse(input, &reader);
    if (input.bad()) throw std::runtime_error("cannot read");
    return reader.outline;
}

}  // namespace ostrel
