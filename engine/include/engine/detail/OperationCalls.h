#pragma once
// Engine-internal: how a registered operation's parameters are filled from the arguments
// data gives. Registry.h includes this header because its Operation builder instantiates
// these templates; game code only meets OperationArg (engine/OperationArgs.h).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/OperationArgs.h"
#include "engine/Ref.h"

namespace engine {

namespace detail {

// Out-of-line helpers (engine/src/data/Operations.cpp). Each gives "" or what is wrong.
std::string ArgMismatch(const OperationArg& a, std::string_view expected);
std::string ArgCount(std::size_t wanted, std::size_t given);
/// The object an Object argument names (from `base` for paths), or null with a problem.
GameObject* ArgObject(const OperationArg& a, GameObject* base, std::string& problem);
/// The asset an Asset argument names, looked up as `kind`, or null with a problem.
engine::Object* ArgAsset(const OperationArg& a, std::type_index kind, std::string& problem);
/// The value of a registered enum a Text argument names, or nothing with a problem.
std::optional<int64_t> ArgEnum(const OperationArg& a, std::type_index type, std::string& problem);
std::string ArgNoComponent(const GameObject* o, std::type_index type);
std::string ArgWrongAsset(const engine::Object* asset, std::type_index wanted);

template <class T>
struct ArgRef : std::false_type {};
template <class T>
struct ArgRef<Ref<T>> : std::true_type {
  using Target = T;
};

template <class T>
inline constexpr bool kUnsupportedArg = false;

/// Holds one converted argument for a parameter of type P.
template <class P>
class ArgSlot {
  using V = std::remove_cvref_t<P>;
  using Stored = std::conditional_t<std::is_same_v<V, std::string_view>, std::string, V>;

 public:
  std::string Fill(const OperationArg& a, GameObject* base) {
    using K = OperationArg::Kind;
    std::string problem;
    if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::string_view>) {
      if (a.kind != K::Text) return ArgMismatch(a, "a text");
      value_ = a.text;
    } else if constexpr (std::is_same_v<V, bool>) {
      if (a.kind != K::Bool) return ArgMismatch(a, "true or false");
      value_ = a.flag;
    } else if constexpr (std::is_enum_v<V>) {
      auto v = ArgEnum(a, typeid(V), problem);
      if (!v) return problem;
      value_ = static_cast<V>(*v);
    } else if constexpr (std::is_arithmetic_v<V>) {
      if (a.kind != K::Number) return ArgMismatch(a, "a number");
      if constexpr (std::is_integral_v<V>) {
        if (std::floor(a.number) != a.number || a.number < static_cast<double>(std::numeric_limits<V>::lowest()) ||
            a.number > static_cast<double>(std::numeric_limits<V>::max()))
          return ArgMismatch(a, "a whole number in range");
      }
      value_ = static_cast<V>(a.number);
    } else if constexpr (std::is_pointer_v<V>) {
      return FillPointer<std::remove_cv_t<std::remove_pointer_t<V>>>(a, base, value_);
    } else if constexpr (ArgRef<V>::value) {
      typename ArgRef<V>::Target* target = nullptr;
      problem = FillPointer<typename ArgRef<V>::Target>(a, base, target);
      value_ = V(target);
    } else {
      static_assert(kUnsupportedArg<V>,
                    "operation parameters: std::string, std::string_view, bool, numbers, registered enums, "
                    "GameObject*, component or asset pointers, Ref<T>");
    }
    return problem;
  }
  decltype(auto) get() {
    if constexpr (std::is_same_v<V, std::string_view>) return std::string_view(value_);
    else return (value_);
  }

 private:
  template <class T, class Out>
  static std::string FillPointer(const OperationArg& a, GameObject* base, Out& out) {
    std::string problem;
    if constexpr (std::is_same_v<T, GameObject>) {
      out = ArgObject(a, base, problem);
    } else if constexpr (std::is_base_of_v<Component, T>) {
      GameObject* o = ArgObject(a, base, problem);
      if (!o) return problem;
      out = o->GetComponent<T>();
      if (!out) return ArgNoComponent(o, typeid(T));
    } else if constexpr (std::is_base_of_v<engine::Object, T>) {
      engine::Object* asset = ArgAsset(a, typeid(T), problem);
      if (!asset) return problem;
      out = dynamic_cast<T*>(asset);
      if (!out) return ArgWrongAsset(asset, typeid(T));
    } else {
      static_assert(kUnsupportedArg<T>, "pointer parameters: GameObject, components or assets");
    }
    return problem;
  }
  Stored value_{};
};

template <class... P>
struct ArgTypes {
  static constexpr std::size_t size = sizeof...(P);
};

template <class M>
struct MemberParams;
template <class R, class C, class... P>
struct MemberParams<R (C::*)(P...)> {
  using type = ArgTypes<P...>;
};
template <class R, class C, class... P>
struct MemberParams<R (C::*)(P...) const> {
  using type = ArgTypes<P...>;
};
template <class R, class C, class... P>
struct MemberParams<R (C::*)(P...) noexcept> {
  using type = ArgTypes<P...>;
};
template <class R, class C, class... P>
struct MemberParams<R (C::*)(P...) const noexcept> {
  using type = ArgTypes<P...>;
};

template <class L>
struct DropFirst;
template <class First, class... P>
struct DropFirst<ArgTypes<First, P...>> {
  using type = ArgTypes<P...>;
};

/// The data-given parameters of an operation: a member function's, or those after the
/// object of a callable or function taking (T&, ...).
template <class F, bool Member = std::is_member_function_pointer_v<F>>
struct OperationParams {
  using type = typename MemberParams<F>::type;
};
template <class F>
struct OperationParams<F, false> {
  using type = typename DropFirst<typename MemberParams<decltype(&F::operator())>::type>::type;
};
template <class R, class... P>
struct OperationParams<R (*)(P...), false> {
  using type = typename DropFirst<ArgTypes<P...>>::type;
};

/// Converts the arguments and, when they all fit and `run` is set, calls fn on the owner.
/// "" when they fit, else what is wrong with the first that does not (nothing is called).
template <class T, class F, class... P>
std::string RunOperation(const F& fn, void* owner, std::span<const OperationArg> args, GameObject* base, bool run,
                         ArgTypes<P...>) {
  static_assert(sizeof...(P) <= 2, "named operations take at most two arguments");
  if (args.size() != sizeof...(P)) return ArgCount(sizeof...(P), args.size());
  std::tuple<ArgSlot<P>...> slots;
  std::string problem;
  (void)base;
  if constexpr (sizeof...(P) > 0) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      auto fill = [&](auto& slot, std::size_t i) {
        if (!problem.empty()) return;
        std::string p = slot.Fill(args[i], base);
        if (!p.empty()) problem = "argument " + std::to_string(i + 1) + ": " + p;
      };
      (fill(std::get<I>(slots), I), ...);
    }(std::index_sequence_for<P...>{});
  }
  if (!problem.empty() || !run) return problem;
  std::apply([&](auto&... s) { std::invoke(fn, *static_cast<T*>(owner), s.get()...); }, slots);
  return {};
}

}  // namespace detail
}  // namespace engine
