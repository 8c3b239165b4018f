#pragma once
// The toolbox tab "Importacao de XML de vendas para dentro do sistema VKQ": the import button,
// the check list with its grid and the sum of its rows, and the log memo. The toolbox form
// places the widget on its tab and may hand it its progress bar.
#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QWidget>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;

namespace vk::ui {
class DataSetModel;
}

namespace vk::toolbox {

class ImportaXmlVendasAba : public QWidget {
    Q_OBJECT
public:
    explicit ImportaXmlVendasAba(const Contexto& ctx, QWidget* parent = nullptr);
    ~ImportaXmlVendasAba() override;

    void setBarraProgresso(QProgressBar* barra) { m_barra = barra; }

    // "Localizar arquivo e Importar": the open dialog, then the import; the memo shows the log.
    void btnImportarXmlClick();
    // "Localizar arquivo e Conferir Grade": the grid in the memo's place, one row per file.
    void btnConferirXmlClick();
    // "Soma XMl": the sum of the grid's rows into the sum field.
    void btnSomaXmlClick();

    QPushButton* btnImportarXml;
    QPushButton* btnConferirXml;
    QPushButton* btnSomaXml;
    QLineEdit* edtSerie;
    QLineEdit* edtStatus;
    QDateEdit* edtDataIni;
    QDateEdit* edtDataFim;
    QRadioButton* rbProduto;
    QRadioButton* rbTotal;
    QLineEdit* edtSoma;
    QPlainTextEdit* Memo1;
    QTableView* grdConferencia;
    vk::db::MemTable tblConferencia;

private:
    QStringList escolheArquivos();
    Contexto m_ctx;
    QProgressBar* m_barra = nullptr;
    vk::ui::DataSetModel* m_modelo;
};

} // namespace vk::toolbox
