#pragma once
// "Comunicador com balanca eletrônica": sends the products sold by weight or by unit to the
// shop's label-printing scales, one page per maker, with each maker's settings of this
// workstation (configBalanca.ini).
#include <data/Contexto.h>
#include "registers/labels/rules/ArquivoBalanca.h"

#include <QDialog>

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTabWidget;
class QToolButton;
class TdtmAplicativo;
class ConfigGeralStore;
class FileExcel;

namespace vk::balanca {
// The Micheletti Prima sheet through the reports' spreadsheet export: the file is asked for
// first, then the products are read and written.
ResultadoBalanca exportaMicheletti(TdtmAplicativo& api, FileExcel& excel, const QDate& hoje,
                                   const std::function<void(const ProdutoBalanca&)>& progresso = {});
} // namespace vk::balanca

class TfrmMerComunicaBalanca : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMerComunicaBalanca(const Contexto& ctx, QWidget* parent = nullptr);

    void FormActivate();
    // 0 Filizola, 1 Toledo, 2 Urano, 3 Micheletti Prima.
    void exporta(int pagina);
    void mostraConfiguracao(int pagina);
    void confirmaConfiguracao(int pagina);
    void cancelaConfiguracao(int pagina);

    QFrame *pnlPrincipal, *pnlTolBarTitulo, *tolBar;
    QToolButton* btnVoltar;
    QTabWidget* pgBalancas;
    struct Pagina {
        QToolButton* btnExporta = nullptr;
        QToolButton* btnConfig = nullptr;
        QProgressBar* barra = nullptr;
        QLabel* lblProduto = nullptr;
        QLabel* lblBarras = nullptr;
        QFrame* pnlConfig = nullptr;
        std::vector<std::pair<QString, QLineEdit*>> campos; // key, edit
    };
    std::array<Pagina, 4> paginas;
    vk::balanca::ConfigBalanca configBalanca;
    QString arquivoConfig; // configBalanca.ini of this workstation
    QDate hoje;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    Contexto m_ctx;
    TdtmAplicativo& m_api;
    ConfigGeralStore* m_config;
    bool m_ativado = false;
};
