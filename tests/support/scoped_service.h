#pragma once
// Installs a program-wide service (the printer service, the PNG library …) for one scope
// and puts the previous one back when the scope ends, however it ends (a failed ASSERT
// returns early). Set is the service's setter, which returns the one it replaced.
namespace ozn::test {

template <typename Service, Service *(*Set)(Service *)>
class ScopedService {
public:
    explicit ScopedService(Service &service) : previous_(Set(&service)) {}
    ~ScopedService() { Set(previous_); }
    ScopedService(const ScopedService &) = delete;
    ScopedService &operator=(const ScopedService &) = delete;

private:
    Service *previous_;
};

} // namespace ozn::test
