#pragma once
// "Etiqueta de produto": prints the label queue that another screen prepared, on the Argox
// label printer (fixed, configured and gondola layouts), on A4 sheets of one of the sheet
// models, or as sheets of numbers for a range of codes.
#include <data/Contexto.h>
#include <platform/report/ReportDocument.h>

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TdtmAplicativo;
class ConfigGeralStore;

namespace vk::db {
class Table;
}
namespace vk::ui {
class DBSearchEdit;
class ItemGrid;
}

class TmrgEtiquetas : public QDialog {
    Q_OBJECT
public:
    explicit TmrgEtiquetas(const Contexto& ctx, QWidget* parent = nullptr);
    ~TmrgEtiquetas() override;

    void FormActivate();
    void habilmodeloEtiqueta();
    void btnImpQtdEstClick();
    void btnEtiquetasClick();
    void btnBarrasClick();
    void btnBarrasIntervaloClick();
    void btnConfigDiferencasEtiquetasClick();
    void btnConfigArgoxClick();
    // The print button of the active tab only.
    void paginaMudou();
    // True when the Argox print has something to print with: a gondola or configured mode, or
    // a fixed layout chosen.
    bool argoxPronta() const;

    // Shows a sheet in the report preview (the user prints from there); tests replace it.
    std::function<void(const vk::report::Document&)> mostraFolha;
    // The pause after each label row sent to the Argox printer; tests replace it.
    std::function<void(int)> pausaArgox;

    QFrame *pnlPrincipal, *pnlTolBarTitulo, *tolBar;
    QToolButton *btnVoltar, *btnEtiquetas, *btnBarrasIntervalo, *btnBarras, *btnConfigDiferencasEtiquetas, *btnConfigArgox;
    QTabWidget *pgEtiquetas, *pgArgox;
    QComboBox* edtOrdem;                  // the quick search's sort orders
    vk::ui::DBSearchEdit* edtPesquisa;
    vk::ui::ItemGrid* gridArg;
    QPushButton* btnImpQtdEst;
    std::vector<QRadioButton*> layoutsArgox; // the 25 fixed layouts, named as stored
    QComboBox* edtPortaArgox;
    QLineEdit* EDTENDREDE;
    QRadioButton *chkPreConfigurada, *etiGondola, *etiGondola2, *etiGondola3, *etiGondola4, *chkConfigurada;
    QFrame *pnlMult, *pnlDEDE;
    QLineEdit *edtMult, *edtTam_DEDE;
    QLineEdit *edtCodInicial, *edtCodFinal, *edtMultiplicador;
    QRadioButton *rd44, *rd65, *rd96;
    std::vector<QRadioButton*> modelosA4; // the 37 sheet models, named as stored
    QLineEdit* edtBrancos;
    QCheckBox *chkPreco33, *chkPrintVenda;
    std::unique_ptr<vk::db::Table> tblEtiquetaRead;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    QString modoArgox() const;
    QString ordemFila() const;
    void campoDEDE();
    void reabreFila();
    void edtOrdemChange();

    Contexto m_ctx;
    TdtmAplicativo& m_api;
    ConfigGeralStore* m_config;
    bool m_primeiraAtivacao = true;
    bool m_inicializaFeldrin = true; // the raw-file layout sets the printer up once per opening
    QString m_campoBusca;
};
