#pragma once
// A service wrapper that the ad and analytics facade starts.

class ISdk {
  public:
    virtual ~ISdk() = default;
    virtual void Init() = 0;

  protected:
    ISdk() = default;
    ISdk(const ISdk&) = default;
    ISdk& operator=(const ISdk&) = default;
};
