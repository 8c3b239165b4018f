#pragma once
// "Confrencia de arquivos XML" (menu "Verificar Arquivos XML"): a folder of the shop's NF-e and
// NFC-e XML files against the tax authority's TXT list of issued documents and the database:
// both lists, their sums, gaps, differences, filters and counts; the import of the folder's sales
// documents (the toolbox's); the ICMS-ST repairs of stored purchases from their XML files and of
// stored sales invoices. What it decides is in purchases/ConferenciaXml.
#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDialog>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
namespace vk::ui {
class DataGrid;
}

class TfrmTratar_file_xml : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTratar_file_xml(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmTratar_file_xml() override;

    // The XML files of a folder (memoFile), by name.
    QStringList ListaArquivos(const QString& pasta);

    void btnxmlClick();
    void btnConfereXMlClick();
    void btnConfereTXTClick();
    void somaXmlClick();
    void btnSomatxtClick();
    void btnFuroxmlClick();
    void btnfurotxtClick();
    void btnconferetxtxmlClick();
    void btnconferexmltxtClick();
    void filtraxmlClick();
    void filtrtxtClick();
    void contaxmlClick();
    void contatxtClick();
    void btnCorrigeXmlClick();
    void Button1Click();
    void btnSairClick();

    // The file chosen for the TXT list and for the purchase XML repair (file dialogs; tests
    // replace them). Empty: cancelled.
    std::function<QString()> escolheTxt, escolheXmlCompra;

    vk::db::MemTable tblConfereXML, tblConfereTXT;
    vk::ui::DataGrid *gridConfereXML, *gridConferetxt;
    QPushButton *btnxml, *btnConfereXMl, *btnConfereTXT, *somaXml, *btnSomatxt, *btnFuroxml, *btnfurotxt, *btnconferetxtxml,
        *btnconferexmltxt, *filtraxml, *filtrtxt, *contaxml, *contatxt, *btnCorrigeXml, *Button1, *btnSair;
    QLineEdit *edtPath, *edtSerieXml, *edtDataXml, *edtDataXml2, *edtStatusXml, *edtsomaxml;
    QRadioButton *spro, *stot;
    QPlainTextEdit *memo, *Memo1;
    QTabWidget* Page;
    QProgressBar* p;

protected:
    void keyPressEvent(class QKeyEvent* e) override;

private:
    void soma(vk::db::MemTable& grade);
    void furo(vk::db::MemTable& grade);
    void filtra(vk::db::MemTable& grade);
    void aviso(const QString& texto);

    Contexto m_ctx;
    QStringList m_arquivos; // memoFile
};
