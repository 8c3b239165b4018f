#pragma once
// The SPED settings window ("Configurações gerais do SPED "): the accountant, the company's
// PIS/COFINS regime and layout versions, the output folder and mode, the desk fiscal printers,
// the accounts of the inventory and of EFD-Contribuições, and the CFOP lists the writers follow.
// Nothing is kept until "Salvar" or "Confirmar"; then every key and the printers are saved
// together (ConfigEfdPisCofins.h).
#include "ConfigEfdPisCofins.h"

#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDialog>
#include <QMap>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TabelasIbge;
namespace vk::ui {
class DataGrid;
}

class TFrmEFDConfigPisCofins : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEFDConfigPisCofins(const Contexto& ctx, QWidget* parent = nullptr, TabelasIbge* tabelas = nullptr);
    ~TFrmEFDConfigPisCofins() override;

    void FormActivate();
    void btnVoltarClick();
    void btnSaveClick();
    void ConfirmarClick();
    // Saves what the window shows; false (message shown, nothing kept) on bad input or a refused commit.
    bool SalvarTudo();
    void btnBuscaEstadosClick();
    void btnDCClick();
    void btnCPClick();
    void btnBuscaNcmWebClick();

    // The control that edits a key (edits, masks, combos, check boxes, radios, memos).
    QWidget* controle(const QString& chave) const { return m_controles.value(chave); }
    QLineEdit* edit(const QString& chave) const;
    QComboBox* combo(const QString& chave) const;
    QCheckBox* check(const QString& chave) const;
    QRadioButton* radio(const QString& chave) const;
    QPlainTextEdit* memo(const QString& chave) const;

    QFrame *pnlPrincipal = nullptr, *pnlTolBarTitulo = nullptr, *tolBar = nullptr;
    QToolButton *btnVoltar = nullptr, *btnSave = nullptr, *Confirmar = nullptr;
    QTabWidget* pageControl = nullptr;
    QLineEdit *s_p_c_PathFile = nullptr, *s_p_c_EmailCtb = nullptr;
    QRadioButton *rdPerfilA = nullptr, *rdPerfilB = nullptr;
    QPushButton *btnBuscaEstados = nullptr, *btnDC = nullptr, *btnCP = nullptr, *btnBuscaNcmWeb = nullptr;
    vk::ui::DataGrid *gridEcf = nullptr, *gridEstados = nullptr, *gridCidades = nullptr;
    // The desk fiscal printers as typed (nro_cx, modecf, nrofab).
    vk::db::MemTable tblEcf;

    // How files and addresses reach the desktop (the rate tables in the text editor, the SPED
    // tables page in the browser); tests watch them.
    std::function<bool(const QString& arquivo)> abreArquivo;
    std::function<bool(const QString& endereco)> abreEndereco;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montaAbas();
    void preenche(const vk::efd::ConfigEfd& c);
    vk::efd::ConfigEfd coleta();
    void abreTabelaAliquotas(const QString& nome);
    void mensagem(const QString& texto);
    bool pergunta(const QString& texto);

    Contexto m_ctx;
    TabelasIbge* m_tabelas;
    std::unique_ptr<TabelasIbge> m_tabelasProprias;
    QMap<QString, QWidget*> m_controles;
    int m_passoBusca = 0;
    bool m_primeiraAtivacao = true;
};
