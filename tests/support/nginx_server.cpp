#include "support/nginx_server.h"

#include <httplib.h>

#include "engine/text/strings.h"

namespace veltora {
namespace {

constexpr std::string_view kSettings = R"(
daemon off;
master_process off;
pid nginx.pid;
events {{}}
http {{
  log_format brief '$request_method $request_uri $status';
  access_log access.log brief;
  client_body_temp_path spool; proxy_temp_path spool; fastcgi_temp_path spool;
  uwsgi_temp_path spool; scgi_temp_path spool;
  sendfile on;
  server {{
    listen 127.0.0.1:{0};
    listen 127.0.0.1:{1} ssl;
    ssl_certificate certificate.pem;
    ssl_certificate_key key.pem;
    root site;
    location /moved/ {{ rewrite ^/moved(.*)$ $1 redirect; }}
    location /elsewhere/ {{ rewrite ^/elsewhere(.*)$ https://localhost:{1}$1 redirect; }}
    location /by-plain/ {{ rewrite ^/by-plain(.*)$ http://127.0.0.1:{0}/elsewhere$1 redirect; }}
    location /private/ {{ auth_basic "private"; auth_basic_user_file users; }}
    location = /unlogged {{ access_log off; return 204; }}
  }}
}})";

}  // namespace

NginxServer::NginxServer(const Path& folder) : certificate(folder, true), folder_(folder) {
  while (securePort_ == port_) securePort_ = FreePort();
  WriteFile(folder / "nginx.conf", fmt::format(kSettings, port_, securePort_));
  WriteFile(folder / "users", fmt::format("{}:{{PLAIN}}{}\n", kUser, kPassword));
  const std::string program = FindProgram("nginx").value_or("/usr/sbin/nginx");
  service_.emplace(std::vector<std::string>{program, "-p", folder, "-e", "error.log", "-c", "nginx.conf"}, port_);
}

std::string NginxServer::Url(std::string_view path) const { return fmt::format("http://127.0.0.1:{}{}", port_, path); }

std::string NginxServer::SecureUrl(std::string_view path) const {
  return fmt::format("https://127.0.0.1:{}{}", securePort_, path);
}

std::vector<std::string> NginxServer::TakeRequestLines() {
  // A request is logged after it is answered. With one process, one more answer proves that the log has caught up.
  httplib::Client("127.0.0.1", port_).Get("/unlogged");
  const std::vector<std::string> lines = Split(ReadFile(folder_ / "access.log"), '\n', EmptyPieces::Drop);
  return {lines.begin() + std::ptrdiff_t(std::exchange(linesTaken_, lines.size())), lines.end()};
}

}  // namespace veltora
