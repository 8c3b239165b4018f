#include "AcaoUpGrade.h"

#include <core/Uteis.h>
#include <data/Contexto.h>

#include <platform/ui/ModalDoor.h>
#include <schema/toolbox/TarefaManutencao.h>
#include <schema/toolbox/frmUpGrade.h>

void AcaoUpGradeDeDados()
{
    vk::toolbox::mensagemAtencaoHook = &::MensagemAtencao;
    TfrmUpGrade form(Contexto::doPrograma());
    vk::ui::execModal(form);
}
