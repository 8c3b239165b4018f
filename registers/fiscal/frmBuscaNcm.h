#pragma once
// The NCM / CEST pick list of the product register's tax tab: NCM codes grouped by chapter, or
// CEST codes (2018 table) grouped by segment, with an order choice and a text filter. The
// caller calls configNcm or configcest, shows it modally and, on OK, reads COD_NCM of qryNcm or
// COD_CEST of qryCest.
#include <QDialog>

#include <memory>

struct Contexto;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace vk::db {
class Query;
}
namespace vk::ui {
class DataGrid;
}

class TfrmBuscaNcm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBuscaNcm(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmBuscaNcm() override;

    void configNcm();  // only the NCM page
    void configcest(); // only the CEST page

    vk::db::Query& qryGenero() { return *m_genero; }
    vk::db::Query& qryNcm() { return *m_ncm; }
    vk::db::Query& qrySegmento() { return *m_segmento; }
    vk::db::Query& qryCest() { return *m_cest; }

    QTabWidget* page = nullptr;
    QWidget *tabNcm = nullptr, *tabCest = nullptr;
    vk::ui::DataGrid *gridGenero = nullptr, *gridNcm = nullptr, *gridSegmento = nullptr, *gridCest = nullptr;
    // NCM page
    QRadioButton *rbNcmOrdemCodigo = nullptr, *rbNcmOrdemNome = nullptr;
    QRadioButton *rbGeneroOrdemCodigo = nullptr, *rbGeneroOrdemNome = nullptr;
    QCheckBox* chkTodosNcm = nullptr;
    QLineEdit* edtTextoNcm = nullptr;
    QToolButton *btnTextoNcm = nullptr, *btnConfirmaNcm = nullptr, *btnFecharNcm = nullptr;
    // CEST page
    QWidget* pnlBotoesCest = nullptr;
    QRadioButton *rbCestOrdemCodigo = nullptr, *rbCestOrdemNome = nullptr;
    QCheckBox* chkTodosCest = nullptr;
    QLineEdit* edtTextoCest = nullptr;
    QToolButton *btnTextoCest = nullptr, *btnConfirmaCest = nullptr, *btnFecharCest = nullptr;

    // Handlers (each replaces its own line of a query and reopens it).
    void ordemNcm(bool porNome);
    void ordemGenero(bool porNome);
    void todosNcm(bool todos);
    void textoNcm();
    void ordemCest(bool porNome);
    void todosCest(bool todos);
    void textoCest();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void reabreNcm();
    void reabreCest();

    std::unique_ptr<vk::db::Query> m_genero, m_ncm, m_segmento, m_cest;
};

// The revenue-nature pick list: natures grouped by PIS/COFINS CST. On OK the caller reads
// COD_NAT_REC of qryNatureza.
class TfrmBuscaNatRec : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBuscaNatRec(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmBuscaNatRec() override;

    vk::db::Query& qryCst() { return *m_cst; }
    vk::db::Query& qryNatureza() { return *m_natureza; }

    vk::ui::DataGrid *gridCst = nullptr, *gridNatureza = nullptr;
    QRadioButton *rbOrdemCodigo = nullptr, *rbOrdemNome = nullptr;
    QLineEdit* edtTexto = nullptr;
    QToolButton *btnTexto = nullptr, *btnConfirma = nullptr, *btnFechar = nullptr;

    void ordem(bool porNome);
    void texto();

private:
    void reabre();

    std::unique_ptr<vk::db::Query> m_cst, m_natureza;
};
