#pragma once
// The register of the standard invoice texts (HISTORICOS of the main database): remark texts
// that documents insert. The whole text is kept in HIS_NOTA; its first eight lines, each cut to
// 50 characters, also in OBS1 to OBS8 for the screens and printouts that read the older layout.
#include "registers/common/frmCadastroPadrao.h"

class TdtmAplicativo;
class QPlainTextEdit;

class TfrmHistoricos_v2 : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is the invoice-text module's tblHistoricos.
    TfrmHistoricos_v2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblHistoricos, QWidget* parent = nullptr);

    // The texts of OBS1 to OBS8 for a text: its lines, each cut to 50 characters; empty where
    // the text has no such line.
    static QStringList linhasDoHistorico(const QString& texto);

    void btnVoltarClick() override;

    QPlainTextEdit* memohis = nullptr;

protected:
    void montaRegistro() override;
    void antesDeGravar(Operacao& op) override;
    void depoisDeAtivar() override;
};
