#pragma once
// Slots that may throw. Qt does not let an exception unwind through its
// event dispatch: a signal emitted from a click, a key or a timer is
// delivered inside QApplication::notify, and an exception crossing it skips
// Qt's own clean-up of the event. A slot that can reach the database
// (DbError) or anything else that throws is therefore connected through
// ConnectGuarded: the error is shown through the prompter, the slot returns,
// and the program, the screen and the typed entry go on.
//
//   ConnectGuarded(m_paid, &QLineEdit::editingFinished, this, &Frm_Receipt::paidLeft);
//   ConnectGuarded(m_centre, &QComboBox::activated, this, [this] { FixPeriod(); });
//
// The slot may take fewer arguments than the signal gives, as with connect.
// Work started outside a connection (a single-shot timer, an event handler)
// runs through RunGuarded.

#include <QObject>
#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace zemlo {

// Runs `work`; a DbError or another standard exception escaping it is shown
// through the prompter (critical). Answers whether `work` ran to its end.
bool RunGuarded(const std::function<void()>& work);

namespace detail {

template <typename F, typename Tuple, std::size_t... I>
constexpr bool InvocableWithLeading(std::index_sequence<I...>)
{
    return std::is_invocable_v<F&, std::tuple_element_t<I, Tuple>...>;
}

// Calls `f` with as many of the leading arguments in `args` as it takes.
template <std::size_t N, typename F, typename Tuple> void CallWithLeading(F& f, Tuple& args)
{
    if constexpr (InvocableWithLeading<F, Tuple>(std::make_index_sequence<N>{})) {
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            std::invoke(f, std::get<I>(args)...);
        }
        (std::make_index_sequence<N>{});
    } else {
        static_assert(N > 0, "the slot cannot take the signal's arguments");
        CallWithLeading<N - 1>(f, args);
    }
}

template <typename Slot> auto GuardedCall(Slot slot)
{
    return [slot = std::move(slot)](auto&&... args) mutable {
        RunGuarded([&] {
            auto given = std::forward_as_tuple(args...);
            CallWithLeading<sizeof...(args)>(slot, given);
        });
    };
}

} // namespace detail

// `slot` a member function of `receiver`.
template <typename Sender, typename Signal, typename Receiver, typename Slot>
requires std::is_member_function_pointer_v<Slot> QMetaObject::Connection
ConnectGuarded(const Sender* sender, Signal signal, Receiver* receiver, Slot slot,
               Qt::ConnectionType type = Qt::AutoConnection)
{
    auto call = [receiver, slot](auto&&... args)
        -> decltype(std::invoke(slot, receiver, std::forward<decltype(args)>(args)...)) {
        return std::invoke(slot, receiver, std::forward<decltype(args)>(args)...);
    };
    return QObject::connect(sender, signal, receiver, detail::GuardedCall(std::move(call)), type);
}

// `slot` a function or lambda, run while `context` lives.
template <typename Sender, typename Signal, typename Slot>
requires(!std::is_member_function_pointer_v<Slot>) QMetaObject::Connection
    ConnectGuarded(const Sender* sender, Signal signal, const QObject* context, Slot slot,
                   Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(sender, signal, context, detail::GuardedCall(std::move(slot)), type);
}

} // namespace zemlo
