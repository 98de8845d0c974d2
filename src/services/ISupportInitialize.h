#pragma once
// Two-step initialisation: objects read from JSON that implement it are told,
// once all their fields are set, that they may finish setting themselves up.

namespace Vorn {

class ISupportInitialize {
  public:
    virtual ~ISupportInitialize() = default;
    virtual void BeginInit() = 0;
    virtual void EndInit() = 0;

  protected:
    ISupportInitialize() = default;
    ISupportInitialize(const ISupportInitialize&) = default;
    ISupportInitialize& operator=(const ISupportInitialize&) = default;
};

}  // namespace Vorn
