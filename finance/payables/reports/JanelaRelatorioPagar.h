#pragma once
// The report form of the payables reports: the shared report form with its tool panel
// ("Imprimir Relatório", "Gerar Arquivo Excel", "Fechar Janela"), and the payee kinds of
// "Tipo de cadastro".
#include <reports/common/JanelaRelatorio.h>

class JanelaRelatorioPagar : public JanelaRelatorio {
    Q_OBJECT
public:
    JanelaRelatorioPagar(const Contexto& ctx, TfrmRdp& rdp, const QString& nomeForm, const QString& legenda, bool comExcel,
                         QWidget* parent)
        : JanelaRelatorio(ctx, rdp, nomeForm, legenda, comExcel, parent), BtnSair(btnSair)
    {
    }

    QToolButton* BtnSair;

protected:
    // The payee kinds of "Tipo de cadastro" side by side in the box edtCadastro, "Fornecedor" chosen.
    static QGroupBox* tiposCadastro(QWidget* pai, QRadioButton*& rdVen, QRadioButton*& rdFun, QRadioButton*& rdFor,
                                    QRadioButton*& rdTra, QRadioButton*& rdGerais);
};
