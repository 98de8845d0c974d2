#pragma once
// The window/panel contracts: a window (IMain) holds panels (ISub) and tells
// them when it starts and finishes showing and closing.

namespace Vorn {

template <typename T>
class IMain {
  public:
    virtual ~IMain() = default;
    virtual void AddSub(T comp) = 0;
    virtual void RemoveSub(T comp) = 0;
    virtual bool TryGetSub(T& t) = 0;
};

template <typename M>
class ISub {
  public:
    virtual ~ISub() = default;
    virtual M getMain() const = 0;
    virtual void setMain(M main) = 0;
};

class IUISub;

class IUIMain : public IMain<IUISub*> {};

class IUISub : public ISub<IUIMain*> {
  public:
    virtual void OnShowing() = 0;
    virtual void OnClosing() = 0;
    virtual void OnShowed() = 0;
    virtual void OnClosed() = 0;
};

}  // namespace Vorn
