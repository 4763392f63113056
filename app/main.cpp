#include "platform/CPlatformApp.h"

int main(int argc, char** argv) {
    CPlatformApp app(argc, argv);
    CPlatformApp::ShowPlaceholderMainWindow("Sondera", 1024, 700);
    return app.Exec();
}
