/*
 * Holds the part of the message center that does not depend on listener signatures: the table, the
 * checks before a change, and the clean-up after it. Each chain stores its list without a static
 * type, so the recorded type index is what makes the templates' casts valid.
 */
#include "gameplay/EventCenter.h"

#include "engine/RunState.h"

std::map<MessageType, EventCenter::Chain>& EventCenter::table() {
    static std::map<MessageType, Chain> m_EventTable;
    // The static's initialiser runs once, so the reset is registered a single time, on first use
    // of the table.
    static const bool emptiedEachRun = (engine::RunState::addReset(&EventCenter::Clear), true);
    (void)emptiedEachRun;
    return m_EventTable;
}

EventCenter::Chain& EventCenter::OnListenerAdding(MessageType eventType, std::type_index type,
                                                  const std::string& typeName) {
    auto [it, inserted] = table().try_emplace(eventType);
    Chain& chain = it->second;
    // An entry with no listeners accepts any signature; the first listener added fixes it.
    if (chain.count > 0 && chain.type != type) {
        throw engine::InvalidOperation("尝试为事件" + MessageTypeName(eventType) +
                                       "添加不同类型的委托，当前事件所对应的委托是" +
                                       chain.typeName + "，要添加的委托类型为" + typeName);
    }
    return chain;
}

EventCenter::Chain& EventCenter::OnListenerRemoving(MessageType eventType, std::type_index type,
                                                    const std::string& typeName) {
    auto it = table().find(eventType);
    if (it == table().end())
        throw engine::InvalidOperation("移除监听错误：没有事件码" + MessageTypeName(eventType));
    Chain& chain = it->second;
    if (chain.count == 0)
        throw engine::InvalidOperation("移除监听错误：事件" + MessageTypeName(eventType) +
                                       "没有对应的委托");
    // The caller casts the list to its own type right after this returns, so a mismatch must stop
    // here.
    if (chain.type != type)
        throw engine::InvalidOperation("移除监听错误：尝试为事件" + MessageTypeName(eventType) +
                                       "移除不同类型的委托，当前委托类型为" + chain.typeName +
                                       "，要移除的委托类型为" + typeName);
    return chain;
}

void EventCenter::OnListenerRemoved(MessageType eventType) {
    auto it = table().find(eventType);
    // Dropping an emptied entry frees the message for a different signature.
    if (it != table().end() && it->second.count == 0) table().erase(it);
}

void EventCenter::broadcastMismatch(MessageType eventType) {
    throw engine::InvalidOperation("广播事件错误：事件" + MessageTypeName(eventType) +
                                   "对应委托具有不同的类型");
}

size_t EventCenter::ListenerCount(MessageType eventType) {
    auto it = table().find(eventType);
    return it == table().end() ? 0 : it->second.count;
}

void EventCenter::Clear() {
    // A broadcast under way still finishes, since it holds its own reference to the list.
    table().clear();
}
