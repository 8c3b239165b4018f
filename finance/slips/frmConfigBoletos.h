#pragma once
// "Configuração de boletos bancários": one page per bank and the promotional lines. Banco do
// Brasil, Banrisul and Itaú keep one set of settings, saved by "Salvar" with the lines; the
// seven wallet banks choose a wallet ("Nova Carteira" or a stored one), load it into the page's
// panel and save it with the panel's "Confirmar", each save one commit. Codes that would give a
// bar code or a record of another length are refused naming the field, before anything is
// written. The settings are read and written through TfrmConfigBoletos.
#include <data/Contexto.h>

#include <QDialog>
#include <QMap>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QWidget;
class TfrmConfigBoletos;

class TfrmConfigBoletosJanela : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConfigBoletosJanela(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmConfigBoletosJanela() override;

    // The tool bar.
    void btnEditarClick();
    void btnConfirmarClick(); // "Salvar": the bank-level settings and the promotional lines
    void btnCancelarClick();
    void btnVoltarClick();
    // A wallet page's panel: load the chosen wallet, confirm it, cancel, delete it.
    void carregaCarteira(int pagina);
    void confirmaCarteira(int pagina);
    void cancelaCarteira(int pagina);
    void eliminaCarteira(int pagina);

    // A setting's control by its key ("BRD_AG"); null when none.
    QLineEdit* edit(const QString& chave) const;
    QCheckBox* marca(const QString& chave) const;
    QGroupBox* grupo(const QString& chave) const;
    // The chosen item of a choice (-1: none); choosing an item.
    int escolha(const QString& chave) const;
    void escolhe(const QString& chave, int item);

    QPushButton *btnVoltar, *btnEditar, *btnSalvar, *btnCancelar;
    QTabWidget* page;
    // Per wallet page (by page index): its wallet list, load button and panel.
    QMap<int, QComboBox*> carteiras;
    QMap<int, QPushButton*> botaoCarregar, botaoConfirmar, botaoCancelar, botaoEliminar;
    QMap<int, QWidget*> painel;
    QMap<int, QLineEdit*> nomeCarteira;
    QMap<int, int> carteiraAberta; // -1: "Nova Carteira"
    QLineEdit *LinhaM1, *LinhaM2, *LinhaM3;
    // The folder picker of the remittance folders (the system's own by default).
    std::function<QString(const QString& atual)> escolhePasta;
    QFrame* menuRapido = nullptr; // the quick side menu, from the first showing

    struct Campo;
    struct Pagina;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void montaPagina(int indice, const Pagina& p);
    void pageChange();
    void estado(bool edicao);
    void carregaBancos();
    // What the company's data give a cedente box of the page (empty when nothing).
    QString doCedente(const Pagina& p, const Campo& c) const;
    QString recusa(const Pagina& p) const;
    void leCampos(const Pagina& p, const QString& carteira);
    void gravaCampos(const Pagina& p, const QString& carteira);
    void listaCarteiras(int pagina);
    Contexto m_ctx;
    QHBoxLayout* m_fora = nullptr;
    bool m_primeiraAtivacao = true;
    std::unique_ptr<TfrmConfigBoletos> m_config;
    std::vector<Pagina> m_paginas;
    QMap<QString, QWidget*> m_controles;
    QMap<QString, QList<QRadioButton*>> m_radios;
    QList<QPair<QString, QString>> m_contas; // money accounts: code, name
    QVariantMap m_empresa;                    // the company's row ("Dados da empresa")
};
