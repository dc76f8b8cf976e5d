#pragma once

class QWidget;

// Opens an exchange window modally (the main window's 远程 menu).
void OpenExportServer(QWidget *owner);
void OpenImportServer(QWidget *owner);
void OpenExportClient(QWidget *owner);
